/*
 * Supplies the real readings of this computer as functions, so each value is looked up when it is
 * asked for and not when the struct is made.
 */
#include "OnboardingComputer.h"

#include "ComputerIdentity.h"

#include <QSysInfo>

#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace {
QString passwdFullName() {
    // Holds the strings that the found entry points to, so it must live until they are copied into
    // QStrings.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found) {
        return qEnvironmentVariable("USER");
    }
    const QString gecos = QString::fromLocal8Bit(found->pw_gecos ? found->pw_gecos : "");
    // "Guest User,Room 4" gives "Guest User".
    const QString name = gecos.section(u',', 0, 0).trimmed();
    return name.isEmpty() ? QString::fromLocal8Bit(found->pw_name) : name;
}
} // namespace

OnboardingComputer OnboardingComputer::system() {
    // The order must follow the struct's fields: the first three share one type, so a swap would
    // still compile.
    return OnboardingComputer{
        [] { return QSysInfo::machineHostName(); },
        &passwdFullName,
        &osVersionString,
        [] { return currentComputerType(); },
    };
}
