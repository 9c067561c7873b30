#pragma once

#include "IPackageInstaller.h"

#include <QDBusConnection>

// Installs a package file through PackageKit (org.freedesktop.PackageKit on the system bus):
// a new transaction, InstallFiles on it, then its Finished signal. Without PackageKit on the bus,
// the file is opened with the desktop's handler for packages, which shows its own installer.
class PackageKitInstaller : public IPackageInstaller {
public:
    explicit PackageKitInstaller(QDBusConnection bus = QDBusConnection::systemBus(),
                                 bool openWithoutPackageKit = true);

    QCoro::Task<> installFile(QString path) override;

private:
    QDBusConnection bus_;
    bool openWithoutPackageKit_;
};
