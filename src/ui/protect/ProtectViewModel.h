#pragma once

#include "AlertsByHour.h"
#include "BlockedIP.h"
#include "ListenerList.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

#include "BlockedIPTableModel.h"
class INetworkManager;
struct BlockedIPsChange;

// The state of the threat-protection dashboard: the network manager's blocked addresses, grouped
// by country (fewest first) and into the hours of the recent timeframe. It changes only when it
// is built, when a view asks it to refresh or update, and when the manager reports a block; it
// has no timer of its own.
class ProtectViewModel : public QObject, public Listener {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by the protection window with the app's network manager")

    Q_PROPERTY(bool isFirstLoad READ isFirstLoad NOTIFY isFirstLoadChanged)
    Q_PROPERTY(int blockedIpTimeframe READ blockedIpTimeframe WRITE setBlockedIpTimeframe NOTIFY
                   blockedIpTimeframeChanged)
    Q_PROPERTY(int blockedCount READ blockedCount NOTIFY blockedIPsChanged)
    Q_PROPERTY(BlockedIPTableModel* tableModel READ tableModel CONSTANT)
    Q_PROPERTY(QVariantList hourBuckets READ hourBuckets NOTIFY blockedIPsByHourChanged)
    Q_PROPERTY(QVariantList hourMarks READ hourMarks NOTIFY hourMarksChanged)
    Q_PROPERTY(int hourTotal READ hourTotal NOTIFY blockedIPsByHourChanged)
    Q_PROPERTY(QVariantList countryGroups READ countryGroups NOTIFY blockedIPsByCountryChanged)
    Q_PROPERTY(QString trendsCardTitle READ trendsCardTitle CONSTANT)
    Q_PROPERTY(QString trendsCardBody READ trendsCardBody NOTIFY blockedIPsByHourChanged)
    Q_PROPERTY(QString blockedCountriesCardTitle READ blockedCountriesCardTitle CONSTANT)
    Q_PROPERTY(QString blockedCountriesCardBody READ blockedCountriesCardBody NOTIFY blockedIPsChanged)

public:
    using Clock = std::function<QDateTime()>;

    // The clock gives the current time in the zone whose hours the buckets follow (the local
    // zone by default).
    explicit ProtectViewModel(INetworkManager& networkManager, Clock clock = {}, QObject* parent = nullptr);
    ~ProtectViewModel() override;

    INetworkManager& networkManager() const { return networkManager_; }

    bool isFirstLoad() const { return isFirstLoad_; }
    const QList<BlockedIP>& blockedIPs() const { return blockedIPs_; }
    int blockedIpTimeframe() const { return blockedIpTimeframe_; }
    // Whole hours from 1 up; anything less is refused.
    void setBlockedIpTimeframe(int hours);
    const QList<QList<BlockedIP>>& blockedIPsByCountry() const { return blockedIPsByCountry_; }
    const AlertsByHour& blockedIPsByHour() const { return blockedIPsByHour_; }

    int blockedCount() const { return int(blockedIPs_.size()); }
    BlockedIPTableModel* tableModel() const { return tableModel_; }
    // What the charts show, made once per update (reading a list property from QML reads it
    // whole, each time):
    // {start (QDateTime), count, value} per bucket, oldest first.
    QVariantList hourBuckets() const { return hourBuckets_; }
    // For the time axis: {position, label (HTML, the axis category's name), hour, monthAndDay
    // (plain; empty but at midnight), midnight} for each hour boundary of the buckets, bucket i
    // spanning the positions i - 0.5 to i + 0.5. Changes only when the buckets' hours do.
    QVariantList hourMarks() const { return hourMarks_; }
    int hourTotal() const { return blockedIPsByHour_.total; }
    // {code, line (the code as one isolated line of outside text), flag, count} per group, in order.
    QVariantList countryGroups() const { return countryGroups_; }
    QString trendsCardTitle() const;
    QString trendsCardBody() const;
    QString blockedCountriesCardTitle() const;
    QString blockedCountriesCardBody() const;

    // Fetches the blocked addresses and the policy, then regroups; ends the first load. A call
    // while one runs makes it run once more after it.
    Q_INVOKABLE void refresh();
    // Regroups the manager's list on the next turn of the event loop; calls made before then
    // share that one pass.
    Q_INVOKABLE void update();

    QList<QList<BlockedIP>> groupBlockedIPsByCountry() const;
    AlertsByHour groupBlockedIPsByHour() const;

    // The name by which country groups of one size are ordered.
    static QString countryName(const BlockedIP& blocked);

signals:
    void isFirstLoadChanged();
    void blockedIpTimeframeChanged();
    void blockedIPsChanged();
    void blockedIPsByCountryChanged();
    void blockedIPsByHourChanged();
    void hourMarksChanged();

private:
    QCoro::Task<> runRefresh();
    void applyUpdate();
    // The groupings moved by a change from `previous` to blockedIPs_ of entries in front and at
    // the end (not a replacement), the buckets keeping their hours.
    void regroupByCountry(const QList<BlockedIP>& previous, const BlockedIPsChange& change);
    void regroupByHour(const QList<BlockedIP>& previous, const BlockedIPsChange& change, qint64 start);
    static void sortCountryGroups(QList<QList<BlockedIP>>& groups);
    // The end of the newest bucket (ms since the epoch) at `now`, none for an invalid time.
    static std::optional<qint64> bucketsStart(const QDateTime& now);
    // The index of the bucket an entry falls in, -1 for none.
    int bucketOf(const BlockedIP& blocked, qint64 start) const;
    AlertsByHour groupByHourFrom(const QDateTime& now) const;
    QVariantList makeHourBuckets() const;
    QVariantList makeHourMarks() const;
    QVariantList makeCountryGroups() const;

    INetworkManager& networkManager_;
    Clock clock_;
    BlockedIPTableModel* tableModel_;
    bool isFirstLoad_ = true;
    QList<BlockedIP> blockedIPs_;
    int blockedIpTimeframe_ = 6;
    QList<QList<BlockedIP>> blockedIPsByCountry_;
    AlertsByHour blockedIPsByHour_;
    // What the hour grouping was made for: the buckets' end and their number.
    std::optional<qint64> groupedStart_;
    int groupedTimeframe_ = 0;
    QVariantList hourBuckets_;
    QVariantList hourMarks_;
    QVariantList countryGroups_;
    bool updatePending_ = false;
    bool refreshRunning_ = false;
    bool refreshAgain_ = false;
};
