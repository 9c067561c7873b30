#pragma once

#include "DeviceManagerRef.h"
#include "NetworkInterface.h"
#include "OrbelFeatures.h"
#include "OrbelMacAddresses.h"
#include "OrbelType.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

// What the Orbel tab shows: a snapshot of the attached Orbel's configuration and of the network
// service that leads to it, taken when the tab is built. It does not follow later changes.
class DeviceViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the settings window with the device manager")

    Q_PROPERTY(bool isEndpoint READ isEndpoint NOTIFY modelChanged)
    Q_PROPERTY(QString modelTypeText READ modelTypeText NOTIFY modelChanged)
    Q_PROPERTY(QString kindWord READ kindWord NOTIFY modelChanged)
    Q_PROPERTY(QString gatewayImageName READ gatewayImageName NOTIFY featuresChanged)
    Q_PROPERTY(QString serialNumber READ serialNumber NOTIFY serialNumberChanged)
    Q_PROPERTY(QString softwareVersion READ softwareVersion NOTIFY softwareVersionChanged)
    Q_PROPERTY(QVariantList detailRows READ detailRows NOTIFY detailRowsChanged)
    Q_PROPERTY(QVariantList interfaceRows READ interfaceRows NOTIFY connectedInterfaceChanged)

public:
    explicit DeviceViewModel(IDeviceManager* deviceManager, QObject* parent = nullptr);

    OrbelType model() const { return model_; }
    QString serialNumber() const { return serialNumber_; }
    QString softwareVersion() const { return softwareVersion_; }
    OrbelMacAddresses macAddresses() const { return macAddresses_; }
    OrbelFeatures features() const { return features_; }
    std::optional<NetworkInterface> connectedInterface() const { return connectedInterface_; }

    bool isEndpoint() const { return model_ == OrbelType::endpoint; }
    // "Tarnic Orbel" for an endpoint, "Fennic Orbel" for a gateway.
    QString modelTypeText() const;
    // "Endpoint" or "Gateway".
    QString kindWord() const;
    // "gateway", or "gateway-nowifi" for an Orbel without Wi-Fi.
    QString gatewayImageName() const;
    // Rows of the "Details" section, each {title, data}: model type, serial number, software
    // version, then the Wi-Fi and Ethernet MAC addresses when present.
    QVariantList detailRows() const;
    // Rows of the "Attached Interface" section: "Name" and "Router IP Address"; data is absent
    // (undefined) when unknown.
    QVariantList interfaceRows() const;

signals:
    void modelChanged();
    void serialNumberChanged();
    void softwareVersionChanged();
    void macAddressesChanged();
    void featuresChanged();
    void connectedInterfaceChanged();
    void detailRowsChanged();

private:
    void updateFromConfiguration();

    DeviceManagerRef deviceManager_;
    OrbelType model_ = OrbelType::gateway;
    QString serialNumber_;
    QString softwareVersion_;
    OrbelMacAddresses macAddresses_;
    OrbelFeatures features_;
    std::optional<NetworkInterface> connectedInterface_;
};
