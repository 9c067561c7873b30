#pragma once

#include "APIWhois.h"
#include "BlockedIP.h"

#include <QDateTime>
#include <QList>
#include <QStringList>

#include <algorithm>

namespace ProtectSamples {

// A busy session: 60 blocks from 8 countries (one without a code) spread over the seven hours
// before `now`, newest first.
inline QList<BlockedIP> busySession(const QDateTime& now) {
    static const QStringList codes{QStringLiteral("CN"), QStringLiteral("RU"),  QStringLiteral("CN"),
                                   QStringLiteral("US"), QStringLiteral("BR"),  QStringLiteral("CN"),
                                   QStringLiteral("RU"), QStringLiteral("IN"),  QStringLiteral("KP"),
                                   QStringLiteral("CN"), QStringLiteral("N/A"), QStringLiteral("NL")};
    QList<BlockedIP> blocked;
    for (int i = 0; i < 60; ++i) {
        blocked.append(BlockedIP{codes[(i * 5) % codes.size()],
                                 QStringLiteral("203.0.113.%1").arg((i * 37) % 254 + 1),
                                 now.addSecs(-(i * i * 7) % 25200 - 30)});
    }
    std::sort(blocked.begin(), blocked.end(),
              [](const BlockedIP& a, const BlockedIP& b) { return a.date > b.date; });
    return blocked;
}

// Seventeen countries, from one block to seventeen each (153 in all), over the six hours before
// `now`, newest first.
inline QList<BlockedIP> seventeenCountries(const QDateTime& now) {
    static const QStringList codes{QStringLiteral("CN"), QStringLiteral("RU"), QStringLiteral("US"),
                                   QStringLiteral("BR"), QStringLiteral("IN"), QStringLiteral("KP"),
                                   QStringLiteral("NL"), QStringLiteral("DE"), QStringLiteral("FR"),
                                   QStringLiteral("GB"), QStringLiteral("IR"), QStringLiteral("VN"),
                                   QStringLiteral("UA"), QStringLiteral("TR"), QStringLiteral("ID"),
                                   QStringLiteral("MW"), QStringLiteral("JP")};
    QList<BlockedIP> blocked;
    for (int country = 0; country < codes.size(); ++country) {
        for (int i = 0; i <= country; ++i) {
            const int n = int(blocked.size());
            blocked.append(BlockedIP{codes[country], QStringLiteral("198.51.100.%1").arg(n % 254 + 1),
                                     now.addSecs(-(n * 131) % 21600 - 30)});
        }
    }
    std::sort(blocked.begin(), blocked.end(),
              [](const BlockedIP& a, const BlockedIP& b) { return a.date > b.date; });
    return blocked;
}

// A geolocation record of an address in Amsterdam whose owner carries markup.
inline APIWhois amsterdamRecord() {
    APIWhois whois;
    whois.version = QStringLiteral("IPv4");
    whois.city = QStringLiteral("Amsterdam");
    whois.region = QStringLiteral("North Holland");
    whois.org = QStringLiteral("<b>Example</b> Net");
    whois.timezone = QStringLiteral("Europe/Amsterdam");
    whois.latitude = 52.37;
    whois.longitude = 4.89;
    return whois;
}

} // namespace ProtectSamples
