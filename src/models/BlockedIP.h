#pragma once

#include <QDateTime>
#include <QHashFunctions>
#include <QString>

// One address the Orbel blocked because of its country.
struct BlockedIP {
    QString country;   // two-letter region code as sent, "N/A" when none
    QString ipAddress; // as sent, "N/A" when none
    QDateTime date;

    // The address immediately followed by the country code.
    QString id() const { return ipAddress + country; }
    // Every scalar of the country code shifted into the regional indicators (+0x1F1A5): "US" gives
    // the flag of the United States. A scalar with no shifted counterpart becomes U+FFFD.
    QString flag() const;
    // The date in the current locale's medium date and short time, relative ("today") where the
    // locale has a word for it.
    QString dateString() const;
    // The flag, a space and the current locale's name of the region, or "Unknown Country".
    QString countryLabel() const;

    bool operator==(const BlockedIP&) const = default;
};

inline size_t qHash(const BlockedIP& blocked, size_t seed = 0) {
    return qHashMulti(seed, blocked.country, blocked.ipAddress, blocked.date);
}
