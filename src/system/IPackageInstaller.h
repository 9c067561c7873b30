#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

// Hands a verified package file to the system's package installation, which asks the
// administrator for consent. Throws SystemTaskError when the installation fails or is refused.
class IPackageInstaller {
public:
    virtual ~IPackageInstaller() = default;
    virtual QCoro::Task<> installFile(QString path) = 0;
};
