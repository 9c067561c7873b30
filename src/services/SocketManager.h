#pragma once

#include "ISocketManager.h"
#include "JsonValue.h"
#include "SocketIoClient.h"
#include "SocketIoOptions.h"

#include <QJsonArray>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

struct APIConnection;
struct APIScanResult;
struct SocketAlert;
struct SocketCloudState;

// Holds the one event channel to the attached Orbel: configures and opens it, decodes the
// payload of each named event strictly into its record, turns it into a SocketUpdate and hands
// that synchronously to every listener, in order.
//
// Each client the manager builds gets a generation; anything a replaced client still reports
// (an event, a connect or a disconnect) is dropped, so it can neither reach the listeners nor
// change socketConnected.
class SocketManager : public ISocketManager {
public:
    // What the manager takes from its surroundings; tests replace parts of it.
    struct Environment {
        // The channel's address ("https://", the device address, "/ws"). Default: socketURL().
        std::function<QString()> channelAddress;
        // The certificate check of a new client's transports. Default: the pinned Orbel trust.
        std::function<TransportSecurity()> makeSecurity;
        // Last say on a new client's options (tests shorten the intervals).
        std::function<void(SocketIoOptions&)> adjustOptions;
        // Where the lines about undecodable payloads go. Default: standard output.
        std::function<void(const QString&)> printLine;
    };

    explicit SocketManager(Environment environment = {});
    ~SocketManager() override;

    SocketManager(const SocketManager&) = delete;
    SocketManager& operator=(const SocketManager&) = delete;

    ListenerList<SocketUpdate>& listeners() override { return listeners_; }
    SocketIoClient* socket() const override { return socket_; }
    bool socketConnected() const override { return socketConnected_; }

    // Closes a connected channel first, builds a new client and opens it.
    void connect() override;
    void close(std::function<void()> told) override;
    // Closes the current client (if any) and builds a new one with its handlers, not yet open.
    void configureSocket();

    // The options the next client gets for a channel address; none unless the address is
    // "https://", an IP address (with an optional port) and "/ws", nothing else.
    static std::optional<SocketIoOptions> channelOptions(const QString& channelAddress);
    // The pinned check of the Orbel's certificate (OrbelTrust) for both transports.
    static TransportSecurity orbelTrust();

private:
    void onAnyEvent(const QString& name, const JsonArray& items);
    void onEvent(const QString& name, const JsonArray& items);
    void onConnected();
    // The channel is lost (a warning) or ended by the app (asked).
    void onDisconnected(bool asked = false);
    template <typename Record>
    void decodeSocketData(const JsonArray& items, const QString& event, const QString& recordName,
                          void (SocketManager::*handler)(const Record&));
    void onScanResult(const APIScanResult& result);
    void onCurrentConnection(const APIConnection& connection);
    void onAlert(const SocketAlert& alert);
    void onNetworkConfiguration(const SocketNetworkConfiguration& configuration);
    void onCloudState(const SocketCloudState& state);
    void onCaptivePortalMode(const SocketCaptivePortalMode& mode);
    void publish(const SocketUpdate& update) { listeners_.publish(update); }
    // Ends the current client: it goes once it has told the Orbel; `told` (if any) then.
    void dropClient(std::function<void()> told = {});

    Environment environment_;
    ListenerList<SocketUpdate> listeners_;
    QPointer<SocketIoClient> socket_;
    QList<QPointer<SocketIoClient>> closing_; // dropped clients still telling the Orbel
    bool socketConnected_ = false;
    quint64 generation_ = 0;
};
