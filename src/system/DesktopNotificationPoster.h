#pragma once

#include "INotificationPoster.h"

#include <QDBusConnection>
#include <QHash>
#include <QObject>

#include <functional>
#include <optional>

class QDBusError;
class QDBusMessage;

// Posts notifications to the desktop's notification service ("org.freedesktop.Notifications")
// over D-Bus, asynchronously. The id that the service returns for an identifier is passed as
// replaces_id with the next post of that identifier, so the newer notification replaces it;
// a post made while the previous one of its identifier awaits its id waits for that id (only
// the newest such post is kept). The service's capabilities are asked once: when it renders
// markup in bodies, bodies are escaped so that outside text (network names, messages) shows
// as written. When no service answers, that is logged once per outage and the post is dropped.
class DesktopNotificationPoster : public QObject, public INotificationPoster {
    Q_OBJECT
public:
    explicit DesktopNotificationPoster(QDBusConnection bus = QDBusConnection::sessionBus(),
                                       QObject* parent = nullptr);

    void post(const QString& identifier, const QString& title, const QString& body) override;

private:
    struct Content {
        QString title;
        QString body;
        quint64 number = 0; // counts posts, so a failed question drops only the posts made before it
    };
    struct Shown {
        uint id = 0;            // the service's id of the notification shown now; 0 for none
        bool notifying = false; // a Notify call of this identifier awaits its reply
        std::optional<Content> waiting;
    };
    enum class Capabilities { unknown, asking, known };

    // Calls a method of the service; done gets the reply, an error message when the call failed.
    void call(const QDBusMessage& message, std::function<void(const QDBusMessage&)> done);
    void askCapabilities();
    void send(const QString& identifier);
    void serviceFailed(const QDBusError& error);

    QDBusConnection bus_;
    QHash<QString, Shown> shown_;
    Capabilities capabilities_ = Capabilities::unknown;
    quint64 posts_ = 0;
    quint64 postsWhenAsked_ = 0;
    bool bodyMarkup_ = false;
    bool outageLogged_ = false;
};
