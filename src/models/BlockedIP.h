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
    // The code's two letters shifted into the regional indicators (+0x1F1A5): "US" gives the flag
    // of the United States. Only a code of exactly two letters A-Z makes a flag; any other code
    // (absent, "N/A", longer, lower case, other scripts) has none: the empty text.
    QString flag() const;
    // The date in the current locale's medium date and short time, relative ("today") where the
    // locale has a word for it.
    QString dateString() const;
    // The current locale's name of the region, or "Unknown Country" when it has none (also for the
    // codes the locale names as unknown, such as "ZZ"): the one place for that text.
    QString countryName() const;
    // The flag, a space and countryName().
    QString countryLabel() const;

    bool operator==(const BlockedIP&) const = default;
};

inline size_t qHash(const BlockedIP& blocked, size_t seed = 0) {
    return qHashMulti(seed, blocked.country, blocked.ipAddress, blocked.date);
}
