#include "APIClient.h"
#include "DebugManager.h"
#include "DeviceManager.h"
#include "KeychainManager.h"
#include "NetworkManager.h"
#include "NotificationManager.h"
#include "SocketIoClient.h"
#include "SocketManager.h"
#include "SystemNetworkingManager.h"

#include <QApplication>

#include <memory>

int main(int argc, char* argv[]) {
    QApplication::setOrganizationName(QStringLiteral("Yorv"));
    QApplication::setApplicationName(QStringLiteral("YorvClient"));
    QApplication::setApplicationVersion(QStringLiteral(ORBEL_VERSION));
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);

    Log::info(QStringLiteral("YorvClient %1 started").arg(QApplication::applicationVersion()));

    // The services, in the order of start-up; each one lives until the end of the run and is
    // destroyed after everything that uses it.
    const auto socketManager = std::make_shared<SocketManager>();
    const auto apiClient = std::make_shared<APIClient>();
    const auto keychainManager = std::make_shared<KeychainManager>();
    // Starts watching the network path; the first search follows.
    const auto systemNetworkingManager = std::make_unique<SystemNetworkingManager>(apiClient.get());
    // Starts in disconnected, then publishes it and restarts discovery.
    const auto deviceManager = std::make_unique<DeviceManager>(apiClient, socketManager, keychainManager,
                                                               systemNetworkingManager.get());
    const auto networkManager = std::make_unique<NetworkManager>(apiClient, socketManager);
    NotificationManager::shared().registerListeners(*networkManager, *deviceManager, *socketManager);

    // The application's own listener: every device state change goes to the log.
    const Listener application;
    deviceManager->addListener(application, [](const DeviceUpdate& update) {
        if (update.kind() == DeviceUpdate::Kind::deviceState) {
            Log::info(QStringLiteral("Device state: ") + update.newState().description());
        }
    });

    const int status = QApplication::exec();
    deviceManager->removeListener(application);
    return status;
}
