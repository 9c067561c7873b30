/*
 * Describes the computer the program runs on: an operating-system name with a three-part version,
 * and a device type. The type comes from DMI attribute files, first by matching the product name
 * against known model prefixes, then by the chassis number, and finally by a desktop default. The
 * DMI directory is a parameter throughout, so another directory can stand in for the system one.
 */
#include "ComputerIdentity.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QSysInfo>

#include <array>
#include <utility>

QString defaultDmiDirectory() {
    return QStringLiteral("/sys/class/dmi/id");
}

// Takes the first three digit runs of the version, whatever separates them: "6.8.0-45" gives
// "6.8.0".
QString formatOSVersion(const QString& name, const QString& version) {
    static const QRegularExpression digits(QStringLiteral("[0-9]+"));
    QStringList numbers;
    auto runs = digits.globalMatch(version);
    while (runs.hasNext() && numbers.size() < 3) {
        // Leading zeros dropped ("22.04" is 22.4); runs too long for a number stay as they are.
        const QString run = runs.next().captured();
        bool ok = false;
        const qulonglong value = run.toULongLong(&ok);
        numbers.append(ok ? QString::number(value) : run);
    }
    // Missing parts become zero, so there are at least three: "12" gives "12.0.0".
    while (numbers.size() < 3) {
        numbers.append(QStringLiteral("0"));
    }
    return name + u' ' + numbers.join(u'.');
}

QString osVersionString() {
    QString name = QSysInfo::productType();
    QString version = QSysInfo::productVersion();
    // Without a usable product name, name and version are both replaced by the kernel's, so the
    // two still belong together.
    if (name.isEmpty() || name == QLatin1String("unknown")) {
        name = QSysInfo::kernelType();
        version = QSysInfo::kernelVersion();
    }
    if (!name.isEmpty()) {
        name[0] = name.at(0).toUpper();
    }
    return formatOSVersion(name, version);
}

namespace {
// One DMI attribute as text: UTF-8, trimmed of control characters and blanks at both ends.
std::optional<QString> readDmiAttribute(const QString& dmiDirectory, const QString& attribute) {
    QFile file(dmiDirectory + u'/' + attribute);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const QByteArray bytes = file.read(4096);
    auto decoder = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The explicit QString matters: decode returns a lazy result, and converting it is what runs
    // the decoder and sets the error state tested next.
    const QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        return std::nullopt;
    }
    // Blanks are trimmed before and after the control characters because each can hide the other:
    // "X", a blank, a NUL and a newline lose the newline, then the NUL, then the blank.
    const QString trimmed = text.trimmed();
    auto isControl = [](QChar c) { return c.category() == QChar::Other_Control; };
    qsizetype begin = 0;
    qsizetype end = trimmed.size();
    while (begin < end && isControl(trimmed.at(begin))) {
        ++begin;
    }
    while (end > begin && isControl(trimmed.at(end - 1))) {
        --end;
    }
    const QString value = trimmed.mid(begin, end - begin).trimmed();
    return value.isEmpty() ? std::nullopt : std::optional(value);
}
} // namespace

std::optional<QString> macModelIdentifier(const QString& dmiDirectory) {
    return readDmiAttribute(dmiDirectory, QStringLiteral("product_name"));
}

// Compares in lower case by prefix, so the generation digits don't matter. No prefix begins
// another, so table order is free: "MacBookPro18,1" is a laptop, not a macPro.
std::optional<ComputerType> computerTypeForModel(const QString& model) {
    static const std::array<std::pair<QLatin1String, ComputerType>, 6> prefixes{{
        {QLatin1String("macmini"), ComputerType::macMini},
        {QLatin1String("macbook"), ComputerType::laptop},
        {QLatin1String("imac"), ComputerType::desktop},
        {QLatin1String("macpro"), ComputerType::macPro},
        {QLatin1String("ipad"), ComputerType::iPad},
        {QLatin1String("iphone"), ComputerType::iPhone},
    }};
    const QString lower = model.toLower();
    for (const auto& [prefix, type] : prefixes) {
        if (lower.startsWith(prefix)) {
            return type;
        }
    }
    return std::nullopt;
}

// Maps enclosures onto the available types by nearest form; numbers not listed give no type,
// leaving the default to the caller.
std::optional<ComputerType> computerTypeForChassis(int chassisType) {
    // SMBIOS system enclosure types.
    switch (chassisType) {
    case 8:  // portable
    case 9:  // laptop
    case 10: // notebook
    case 14: // sub notebook
    case 31: // convertible
    case 32: // detachable
        return ComputerType::laptop;
    case 3:  // desktop
    case 4:  // low-profile desktop
    case 6:  // mini tower
    case 7:  // tower
    case 13: // all in one
        return ComputerType::desktop;
    case 35: // mini PC
    case 36: // stick PC
        return ComputerType::macMini;
    case 17: // main server chassis
    case 23: // rack mount chassis
    case 28: // blade enclosure
        return ComputerType::macPro;
    case 30: // tablet
        return ComputerType::iPad;
    case 11: // hand held
        return ComputerType::iPhone;
    default:
        return std::nullopt;
    }
}

// Always gives a type. The model name goes first as the more specific source; an unreadable or
// unmatched one falls through to the chassis number, and a failure there to desktop.
ComputerType currentComputerType(const QString& dmiDirectory) {
    if (const auto model = macModelIdentifier(dmiDirectory)) {
        if (const auto type = computerTypeForModel(*model)) {
            return *type;
        }
    }
    if (const auto chassis = readDmiAttribute(dmiDirectory, QStringLiteral("chassis_type"))) {
        bool ok = false;
        const int number = chassis->toInt(&ok);
        if (ok) {
            if (const auto type = computerTypeForChassis(number)) {
                return *type;
            }
        }
    }
    return ComputerType::desktop;
}
