/*
 * Maps a kind of computer to a symbol name through one switch.
 */
#include "ComputerType.h"

QString symbolName(ComputerType type) {
    switch (type) {
    case ComputerType::laptop:
        return QStringLiteral("laptopcomputer");
    case ComputerType::desktop:
        // Desktop leaves the switch and takes the final return, which also answers for a value
        // outside the enumeration.
        break;
    case ComputerType::macMini:
        return QStringLiteral("macmini");
    case ComputerType::macPro:
        return QStringLiteral("macpro.gen1");
    case ComputerType::iPad:
        return QStringLiteral("ipad");
    case ComputerType::iPhone:
        return QStringLiteral("iphone");
    }
    return QStringLiteral("desktopcomputer");
}
