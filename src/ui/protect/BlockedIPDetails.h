#pragma once

#include "APIWhois.h"
#include "BlockedIP.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <optional>

#include "ProtectViewModel.h"

// What the details popover shows of one blocked address: the address, its country, and the
// geolocation record looked up through the network manager each time the popover opens (unless
// the user turned geolocation of blocked addresses off). A failed lookup is silent: the details
// show no record. A result that arrives after the popover closed or opened for another row is
// dropped.
class BlockedIPDetails : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(ProtectViewModel* viewModel READ viewModel WRITE setViewModel NOTIFY viewModelChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    Q_PROPERTY(bool hasRecord READ hasRecord NOTIFY changed)
    Q_PROPERTY(bool hasLocation READ hasLocation NOTIFY changed)
    Q_PROPERTY(QString ipAddress READ ipAddress NOTIFY changed)
    Q_PROPERTY(QString countryCode READ countryCode NOTIFY changed)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    Q_PROPERTY(QString country READ country NOTIFY changed)
    Q_PROPERTY(QString region READ region NOTIFY changed)
    Q_PROPERTY(QString city READ city NOTIFY changed)
    Q_PROPERTY(QString timezone READ timezone NOTIFY changed)
    Q_PROPERTY(QString postal READ postal NOTIFY changed)
    Q_PROPERTY(QString owner READ owner NOTIFY changed)
    Q_PROPERTY(QString asn READ asn NOTIFY changed)
    Q_PROPERTY(double latitude READ latitude NOTIFY changed)
    Q_PROPERTY(double longitude READ longitude NOTIFY changed)
    Q_PROPERTY(QString detailsText READ detailsText NOTIFY changed)

public:
    explicit BlockedIPDetails(QObject* parent = nullptr);

    ProtectViewModel* viewModel() const { return viewModel_; }
    void setViewModel(ProtectViewModel* viewModel);

    // Shows the address of the table's row and starts its lookup.
    Q_INVOKABLE void open(int row);
    // Shows this address and starts its lookup.
    void open(const BlockedIP& blocked);
    // Drops a lookup under way.
    Q_INVOKABLE void close();
    // Puts detailsText on the clipboard, in place of what was there.
    Q_INVOKABLE void copyDetails() const;

    bool isLoading() const { return isLoading_; }
    bool hasRecord() const { return whois_.has_value(); }
    // A record whose coordinates can be shown on the map.
    bool hasLocation() const;
    QString ipAddress() const { return blocked_.ipAddress; }
    QString countryCode() const { return blocked_.country; }
    QString subtitle() const;
    QString country() const { return blocked_.countryLabel().trimmed(); }
    QString region() const { return whois_ ? whois_->region.value_or(QString()) : QString(); }
    QString city() const { return whois_ ? whois_->city.value_or(QString()) : QString(); }
    QString timezone() const { return whois_ ? whois_->timezone : QString(); }
    QString postal() const { return whois_ ? whois_->postal : QString(); }
    QString owner() const { return whois_ ? whois_->org : QString(); }
    QString asn() const { return whois_ ? whois_->asn : QString(); }
    double latitude() const { return whois_ ? whois_->latitude : 0.0; }
    double longitude() const { return whois_ ? whois_->longitude : 0.0; }
    // "Blocked <ip> from <city>, <region>, <country> Owned by <owner>", with "Unknown ..." for
    // what is not known.
    QString detailsText() const;

signals:
    void viewModelChanged();
    void changed();

private:
    QCoro::Task<> lookUp(QString ip, quint64 generation);

    QPointer<ProtectViewModel> viewModel_;
    BlockedIP blocked_;
    std::optional<APIWhois> whois_;
    bool isLoading_ = false;
    quint64 generation_ = 0;
};
