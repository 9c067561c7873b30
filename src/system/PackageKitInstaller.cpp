#include "PackageKitInstaller.h"

#include "DebugManager.h"
#include "PackageKitTransactionWatcher.h"
#include "SystemTaskError.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDesktopServices>
#include <QEventLoop>
#include <QPointer>
#include <QUrl>

#include <qcoro/qcorodbuspendingcall.h>
#include <qcoro/qcorosignal.h>

namespace {

const QString service = QStringLiteral("org.freedesktop.PackageKit");
const QString managerPath = QStringLiteral("/org/freedesktop/PackageKit");
const QString managerInterface = QStringLiteral("org.freedesktop.PackageKit");
const QString transactionInterface = QStringLiteral("org.freedesktop.PackageKit.Transaction");
constexpr uint exitSuccess = 1; // PK_EXIT_ENUM_SUCCESS

} // namespace

PackageKitInstaller::PackageKitInstaller(QDBusConnection bus, bool openWithoutPackageKit)
    : bus_(std::move(bus))
    , openWithoutPackageKit_(openWithoutPackageKit) {}

QCoro::Task<> PackageKitInstaller::installFile(QString path) {
    QDBusConnectionInterface* busInterface = bus_.isConnected() ? bus_.interface() : nullptr;
    const bool hasPackageKit =
        busInterface && (busInterface->isServiceRegistered(service).value() ||
                         busInterface->activatableServiceNames().value().contains(service));
    if (!hasPackageKit) {
        if (openWithoutPackageKit_ && QDesktopServices::openUrl(QUrl::fromLocalFile(path))) {
            Log::info(QStringLiteral(
                "PackageKit is not available: opened the update with the desktop's installer"));
            co_return;
        }
        throw SystemTaskError(
            QStringLiteral("The update cannot be installed: no package installer is available."));
    }

    const QDBusMessage create = QDBusMessage::createMethodCall(service, managerPath, managerInterface,
                                                               QStringLiteral("CreateTransaction"));
    const QDBusMessage created = co_await bus_.asyncCall(create);
    if (created.type() == QDBusMessage::ErrorMessage || created.arguments().isEmpty()) {
        throw SystemTaskError(
            QStringLiteral("The update cannot be installed: %1").arg(created.errorMessage()));
    }
    const QString transaction = qvariant_cast<QDBusObjectPath>(created.arguments().constFirst()).path();

    PackageKitTransactionWatcher watcher;
    bus_.connect(service, transaction, transactionInterface, QStringLiteral("ErrorCode"), &watcher,
                 SLOT(onErrorCode(uint, QString)));
    bus_.connect(service, transaction, transactionInterface, QStringLiteral("Finished"), &watcher,
                 SLOT(onFinished(uint, uint)));

    QDBusMessage install = QDBusMessage::createMethodCall(service, transaction, transactionInterface,
                                                          QStringLiteral("InstallFiles"));
    // No transaction flags: the file was verified here; PackageKit asks for the administrator's consent.
    install.setArguments({QVariant::fromValue(quint64(0)), QVariant(QStringList{path})});
    const QDBusMessage started = co_await bus_.asyncCall(install, 10 * 60 * 1000);
    if (started.type() == QDBusMessage::ErrorMessage) {
        throw SystemTaskError(QStringLiteral("The update was not installed: %1").arg(started.errorMessage()));
    }
    if (!watcher.finished) {
        co_await qCoro(&watcher, &PackageKitTransactionWatcher::done);
    }
    if (watcher.exitCode != exitSuccess) {
        const QString reason = watcher.errorDetails.isEmpty()
                                   ? QStringLiteral("the installation was cancelled")
                                   : watcher.errorDetails;
        throw SystemTaskError(QStringLiteral("The update was not installed: %1").arg(reason));
    }
}
