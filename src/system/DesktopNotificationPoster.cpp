#include "DesktopNotificationPoster.h"

#include "AppIdentity.h"
#include "DebugManager.h"

#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QTimer>
#include <QVariantMap>

namespace {
const QString service = QStringLiteral("org.freedesktop.Notifications");
const QString path = QStringLiteral("/org/freedesktop/Notifications");
const QString interface = QStringLiteral("org.freedesktop.Notifications");
constexpr int defaultExpiry = -1; // the service decides how long a notification shows

QDBusMessage methodCall(const QString& method) {
    return QDBusMessage::createMethodCall(service, path, interface, method);
}

bool failed(const QDBusMessage& reply) {
    return reply.type() != QDBusMessage::ReplyMessage;
}
} // namespace

DesktopNotificationPoster::DesktopNotificationPoster(QDBusConnection bus, QObject* parent)
    : QObject(parent)
    , bus_(std::move(bus)) {}

void DesktopNotificationPoster::post(const QString& identifier, const QString& title, const QString& body) {
    shown_[identifier].waiting = Content{title, body, ++posts_};
    if (capabilities_ == Capabilities::known) {
        send(identifier);
    } else {
        askCapabilities();
    }
}

void DesktopNotificationPoster::call(const QDBusMessage& message,
                                     std::function<void(const QDBusMessage&)> done) {
    if (!bus_.isConnected()) {
        // Without a bus, asyncCall gives a pending call that never finishes.
        const QDBusMessage error = message.createErrorReply(QDBusError::Disconnected,
                                                            QStringLiteral("Not connected to a D-Bus bus"));
        QTimer::singleShot(0, this, [done = std::move(done), error] { done(error); });
        return;
    }
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(message), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [done = std::move(done)](QDBusPendingCallWatcher* finished) {
                finished->deleteLater();
                done(finished->reply());
            });
}

void DesktopNotificationPoster::askCapabilities() {
    if (capabilities_ == Capabilities::asking) {
        return;
    }
    capabilities_ = Capabilities::asking;
    postsWhenAsked_ = posts_;
    call(methodCall(QStringLiteral("GetCapabilities")), [this](const QDBusMessage& reply) {
        if (failed(reply)) {
            capabilities_ = Capabilities::unknown;
            serviceFailed(QDBusError(reply));
            bool newerPosts = false;
            for (Shown& shown : shown_) {
                if (shown.waiting && shown.waiting->number <= postsWhenAsked_) {
                    shown.waiting.reset();
                }
                newerPosts = newerPosts || shown.waiting;
            }
            if (newerPosts) {
                askCapabilities();
            }
            return;
        }
        capabilities_ = Capabilities::known;
        bodyMarkup_ = reply.arguments().value(0).toStringList().contains(QStringLiteral("body-markup"));
        const QStringList identifiers = shown_.keys();
        for (const QString& identifier : identifiers) {
            send(identifier);
        }
    });
}

void DesktopNotificationPoster::send(const QString& identifier) {
    Shown& shown = shown_[identifier];
    if (shown.notifying || !shown.waiting) {
        return;
    }
    const Content content = *std::exchange(shown.waiting, std::nullopt);
    shown.notifying = true;

    QDBusMessage notify = methodCall(QStringLiteral("Notify"));
    // The app's name as the launcher shows it, and its desktop entry, so the notification server
    // groups and labels the notification as the app's.
    const QVariantMap hints{{QStringLiteral("desktop-entry"), AppIdentity::desktopEntry}};
    notify << AppIdentity::displayName << shown.id << QString() << content.title
           << (bodyMarkup_ ? content.body.toHtmlEscaped() : content.body) << QStringList() << hints
           << defaultExpiry;
    call(notify, [this, identifier](const QDBusMessage& reply) {
        Shown& shown = shown_[identifier];
        shown.notifying = false;
        if (failed(reply)) {
            // The service may have gone; ask the next one what it can do.
            capabilities_ = Capabilities::unknown;
            shown.waiting.reset();
            serviceFailed(QDBusError(reply));
            return;
        }
        outageLogged_ = false;
        shown.id = reply.arguments().value(0).toUInt();
        send(identifier);
    });
}

void DesktopNotificationPoster::serviceFailed(const QDBusError& error) {
    if (outageLogged_) {
        return;
    }
    outageLogged_ = true;
    Log::warning(QStringLiteral("No notification service answers; notifications are not shown: ") +
                 error.name() + QStringLiteral(" ") + error.message());
}
