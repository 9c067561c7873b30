#include "SocketManager.h"

#include "APIConnection.h"
#include "APIScanResult.h"
#include "DebugManager.h"
#include "OrbelAddress.h"
#include "OrbelTrust.h"
#include "SocketAlert.h"
#include "SocketCloudState.h"
#include "SocketEventText.h"
#include "SocketIoClient.h"

#include <QHostAddress>
#include <QNetworkRequest>
#include <QTextStream>
#include <QUrl>

#include <array>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

TransportSecurity SocketManager::orbelTrust() {
    return TransportSecurity{
        [](QNetworkRequest& request) { OrbelTrust::prepare(request); },
        [](QNetworkReply* reply) { OrbelTrust::apply(reply); },
        [](QWebSocket* socket) { OrbelTrust::apply(socket); },
        [](const QWebSocket* socket) { return OrbelTrust::refusalOf(socket); },
    };
}

namespace {

void printToStandardOutput(const QString& line) {
    QTextStream out(stdout);
    out << line << Qt::endl;
}

// SocketEventText::isSecretKey, remembered for the keys met lately: each event of a kind brings
// the same keys again.
bool isSecretKeyRemembered(std::string_view key) {
    struct Known {
        std::string key;
        bool secret = false;
        bool set = false;
    };
    thread_local std::array<Known, 64> known;
    Known& slot = known[std::hash<std::string_view>{}(key) % known.size()];
    if (!slot.set || slot.key != key) {
        slot = {std::string(key), SocketEventText::isSecretKey(key), true};
    }
    return slot.secret;
}

} // namespace

SocketManager::SocketManager(Environment environment)
    : environment_(std::move(environment)) {
    if (!environment_.channelAddress) {
        environment_.channelAddress = [] { return socketURL(); };
    }
    if (!environment_.makeSecurity) {
        environment_.makeSecurity = orbelTrust;
    }
    if (!environment_.printLine) {
        environment_.printLine = printToStandardOutput;
    }
}

SocketManager::~SocketManager() {
    // Nothing the closing client reports reaches the listeners any more; what is still telling the
    // Orbel ends with the manager.
    ++generation_;
    if (socket_) {
        socket_->close();
        delete socket_;
    }
    for (const QPointer<SocketIoClient>& client : std::as_const(closing_)) {
        delete client;
    }
}

std::optional<SocketIoOptions> SocketManager::channelOptions(const QString& channelAddress) {
    const QUrl url(channelAddress);
    const QHostAddress address(url.host());
    const bool channelShape = url.scheme() == u"https" && url.userInfo().isEmpty() && url.path() == u"/ws" &&
                              !url.hasQuery() && !url.hasFragment();
    if (!url.isValid() || !channelShape || address.isNull()) {
        return std::nullopt;
    }
    // The device address as the channel address names it: the host, bracketed when it is an IPv6
    // address, with the port when one is given.
    QString host =
        address.protocol() == QAbstractSocket::IPv6Protocol ? u'[' + url.host() + u']' : url.host();
    if (url.port() != -1) {
        host += u':' + QString::number(url.port());
    }
    SocketIoOptions options;
    options.url = url;
    options.path = QStringLiteral("/socket.io/");
    options.extraHeaders = {
        {QByteArrayLiteral("Host"), host.toUtf8()},
        {QByteArrayLiteral("Origin"), QStringLiteral("https://%1").arg(host).toUtf8()},
    };
    options.reconnection = true;
    options.reconnectionDelay = std::chrono::seconds(1);
    options.reconnectionAttempts = 10;
    options.reconnectionDelayMax = std::chrono::seconds(30);
    options.randomizationFactor = 0.5;
    return options;
}

void SocketManager::connect() {
    configureSocket();
    if (socket_) {
        socket_->open();
    }
}

void SocketManager::dropClient(std::function<void()> told) {
    const QPointer<SocketIoClient> old = socket_;
    socket_.clear();
    ++generation_; // nothing the old client reports from now on counts
    closing_.removeAll(nullptr);
    if (old) {
        old->close();
    }
    if (!old || !old->isClosing()) {
        if (old) {
            old->deleteLater(); // it may be reporting still
        }
        if (told) {
            told();
        }
        return;
    }
    // It goes once the Orbel has been told (in the background, bounded).
    closing_.append(old);
    QObject::connect(old, &SocketIoClient::closeFinished, old, [old, told = std::move(told)] {
        old->deleteLater();
        if (told) {
            told();
        }
    });
}

void SocketManager::close(std::function<void()> told) {
    dropClient(std::move(told));
    onDisconnected(true);
}

void SocketManager::configureSocket() {
    dropClient();
    // A connected channel that was just closed is reported, once, before the next one starts.
    onDisconnected(true);
    if (socket_) {
        return; // a listener has already configured the next client
    }
    const QString address = environment_.channelAddress();
    auto options = channelOptions(address);
    if (!options) {
        Log::error(QStringLiteral("The event channel's address is not valid: %1").arg(address));
        return;
    }
    options->security = environment_.makeSecurity();
    if (environment_.adjustOptions) {
        environment_.adjustOptions(*options);
    }

    auto* client = new SocketIoClient(*options);
    socket_ = client;
    const quint64 generation = generation_;
    auto current = [this, generation] { return generation == generation_; };

    QObject::connect(client, &SocketIoClient::anyEvent, client,
                     [this, current](const QString& name, const JsonArray& items) {
                         if (current()) {
                             onAnyEvent(name, items);
                         }
                     });
    QObject::connect(client, &SocketIoClient::connected, client, [this, current] {
        if (current()) {
            onConnected();
        }
    });
    QObject::connect(client, &SocketIoClient::disconnected, client, [this, current] {
        if (current()) {
            onDisconnected();
        }
    });
    QObject::connect(client, &SocketIoClient::error, client, [this, current] {
        if (current()) {
            onDisconnected();
        }
    });
    QObject::connect(client, &SocketIoClient::eventReceived, client,
                     [this, current](const QString& name, const JsonArray& items) {
                         if (current()) {
                             onEvent(name, items);
                         }
                     });
}

void SocketManager::onAnyEvent(const QString& name, const JsonArray& items) {
    // The line "<name> items: <items>" is not written when it contains "ping items". A name that
    // ends with "ping" (the client's own pings) already decides it, before the items are printed.
    // The line is built in UTF-8, the form of the items' text and of the log.
    if (name.endsWith(u"ping") || name.contains(u"ping items")) {
        return;
    }
    const QByteArray itemsText = items.toJson(isSecretKeyRemembered); // as SocketEventText::items
    if (std::string_view(itemsText.constData(), size_t(itemsText.size())).find("ping items") !=
        std::string_view::npos) {
        return;
    }
    constexpr std::string_view separator = " items: ";
    QByteArray line;
    line.reserve(name.size() * 3 + qsizetype(separator.size()) + itemsText.size());
    line.append(name.toUtf8()).append(separator.data(), qsizetype(separator.size())).append(itemsText);
    DebugManager::shared().writeUtf8(LogLevel::info, line, std::source_location::current());
}

void SocketManager::onEvent(const QString& name, const JsonArray& items) {
    if (name == u"scan_result") {
        decodeSocketData<APIScanResult>(items, name, QStringLiteral("APIScanResult"),
                                        &SocketManager::onScanResult);
    } else if (name == u"current_connection") {
        decodeSocketData<APIConnection>(items, name, QStringLiteral("APIConnection"),
                                        &SocketManager::onCurrentConnection);
    } else if (name == u"alert") {
        decodeSocketData<SocketAlert>(items, name, QStringLiteral("SocketAlert"), &SocketManager::onAlert);
    } else if (name == u"network_configuration") {
        decodeSocketData<SocketNetworkConfiguration>(items, name,
                                                     QStringLiteral("SocketNetworkConfiguration"),
                                                     &SocketManager::onNetworkConfiguration);
    } else if (name == u"cloud_state") {
        decodeSocketData<SocketCloudState>(items, name, QStringLiteral("SocketCloudState"),
                                           &SocketManager::onCloudState);
    } else if (name == u"captive_portal_mode") {
        decodeSocketData<SocketCaptivePortalMode>(items, name, QStringLiteral("SocketCaptivePortalMode"),
                                                  &SocketManager::onCaptivePortalMode);
    }
}

template <typename Record>
void SocketManager::decodeSocketData(const JsonArray& items, const QString& event, const QString& recordName,
                                     void (SocketManager::*handler)(const Record&)) {
    if (items.isEmpty()) {
        environment_.printLine(QStringLiteral("[SocketIO] ") + event + QStringLiteral(" data empty"));
        return;
    }
    std::optional<Record> record;
    try {
        record = Record::decode(JsonReader::toObject(items.first(), QStringLiteral("$")));
    } catch (const JsonDecodeError&) {
        environment_.printLine(QStringLiteral("[SocketIO] ") + event + QStringLiteral(" data ") +
                               SocketEventText::items(items) + QStringLiteral(" cannot be decoded to ") +
                               recordName);
        return;
    }
    (this->*handler)(*record);
}

void SocketManager::onConnected() {
    if (socketConnected_) {
        return;
    }
    Log::info(QStringLiteral("Websocket Connected"));
    socketConnected_ = true;
    publish(SocketUpdate::connected());
}

void SocketManager::onDisconnected(bool asked) {
    if (!socketConnected_) {
        return;
    }
    const QString line = QStringLiteral("Websocket Disconnected");
    asked ? Log::info(line) : Log::warning(line);
    socketConnected_ = false;
    publish(SocketUpdate::disconnected());
}

void SocketManager::onScanResult(const APIScanResult& result) {
    QList<AccessPoint> accessPoints;
    accessPoints.reserve(result.accessPoints.size());
    for (const APIAccessPoint& accessPoint : result.accessPoints) {
        accessPoints.append(AccessPoint::fromAPIAccessPoint(accessPoint));
    }
    publish(SocketUpdate::scanResults(std::move(accessPoints)));
}

void SocketManager::onCurrentConnection(const APIConnection& connection) {
    publish(SocketUpdate::connection(Connection::fromAPIConnection(connection)));
}

void SocketManager::onAlert(const SocketAlert& alert) {
    if (auto deviceAlert = DeviceAlert::fromSocketAlert(alert)) {
        publish(SocketUpdate::alert(std::move(*deviceAlert)));
    }
}

void SocketManager::onNetworkConfiguration(const SocketNetworkConfiguration& configuration) {
    publish(SocketUpdate::networkConfiguration(configuration));
}

void SocketManager::onCloudState(const SocketCloudState& state) {
    publish(SocketUpdate::cloudStatus(OrbelCloudStatus{state.state.connected}));
}

void SocketManager::onCaptivePortalMode(const SocketCaptivePortalMode& mode) {
    publish(SocketUpdate::captivePortalMode(mode));
}
