/*
 * Keeps one app per session through a name on the D-Bus session bus. claim() publishes this
 * object, then asks for the name; if another process owns it, the object is withdrawn and the
 * owner's Activate method is called, which makes that process emit activationRequested().
 * registered_ records a won claim and decides whether the destructor has anything to release.
 */
#include "AppInstance.h"

#include "DebugManager.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>

AppInstance::AppInstance(QDBusConnection bus, QString service, QObject* parent)
    : QObject(parent)
    , bus_(std::move(bus))
    , service_(std::move(service)) {}

AppInstance::~AppInstance() {
    if (registered_) {
        bus_.unregisterService(service_);
        bus_.unregisterObject(objectPath);
    }
}

AppInstance::Claim AppInstance::claim(std::chrono::milliseconds timeout) {
    if (!bus_.isConnected() || !bus_.interface()) {
        Log::warning(QStringLiteral("No session bus: another launch of the app cannot be told apart"));
        return Claim::unguarded;
    }
    // The object is in place before the name, so a launch that finds the name can call it at once.
    if (!bus_.registerObject(objectPath, this, QDBusConnection::ExportScriptableSlots)) {
        Log::warning(QStringLiteral("The app's bus object could not be registered: ") +
                     bus_.lastError().message());
        return Claim::unguarded;
    }
    // DontQueueService makes the bus refuse at once when the name is taken; a queued request could
    // hand this process the name later, after it had reported runningElsewhere.
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply =
        bus_.interface()->registerService(service_, QDBusConnectionInterface::DontQueueService,
                                          QDBusConnectionInterface::DontAllowReplacement);
    if (reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered) {
        registered_ = true;
        return Claim::claimed;
    }
    bus_.unregisterObject(objectPath);
    if (!reply.isValid()) {
        Log::warning(QStringLiteral("The app's bus name could not be claimed: ") + reply.error().message());
        return Claim::unguarded;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        service_, objectPath, QStringLiteral("org.freedesktop.Application"), QStringLiteral("Activate"));
    // Activate takes one a{sv} argument, so the empty map must be sent for the call to match its
    // signature.
    call << QVariantMap();
    const QDBusMessage answer = bus_.call(call, QDBus::Block, static_cast<int>(timeout.count()));
    // A timeout or error is only logged: the name is owned either way, so the result stays
    // runningElsewhere.
    if (answer.type() == QDBusMessage::ErrorMessage) {
        Log::warning(QStringLiteral("The running app did not answer: ") + answer.errorMessage());
    }
    return Claim::runningElsewhere;
}

void AppInstance::Activate(const QVariantMap&) {
    Log::info(QStringLiteral("Another launch of the app asks this one to come forward"));
    emit activationRequested();
}
