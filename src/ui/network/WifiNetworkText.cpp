/*
 * Makes the display texts of a network row. An SSID is turned back from percent-encoding by
 * collecting raw bytes first and decoding them as UTF-8 once at the end, since one character can
 * be spread over several escapes. Each failure on the way falls back to the SSID unchanged.
 */
#include "WifiNetworkText.h"

#include "LocalizedStrings.h"
#include "NamelessSsid.h"

#include <QStringDecoder>

namespace {

int hexValue(QChar c) {
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9') {
        return u - '0';
    }
    if (u >= 'a' && u <= 'f') {
        return u - 'a' + 10;
    }
    if (u >= 'A' && u <= 'F') {
        return u - 'A' + 10;
    }
    return -1;
}

} // namespace

namespace WifiNetworkText {

QString displayName(const QString& ssid) {
    if (!ssid.contains(QLatin1Char('%'))) {
        return ssid;
    }
    QByteArray bytes;
    // One UTF-16 unit takes at most three bytes in UTF-8, so the buffer does not grow in the loop.
    bytes.reserve(ssid.size() * 3);
    qsizetype runStart = 0; // start of the text since the last escape
    for (qsizetype i = 0; i < ssid.size(); ++i) {
        if (ssid.at(i) != QLatin1Char('%')) {
            continue;
        }
        // Plain text joins the same byte string as the escapes: "Caf%C3%A9" gives "Caf", then C3
        // and A9, which decode together to "Café".
        bytes.append(QStringView(ssid).mid(runStart, i - runStart).toUtf8());
        const int high = i + 1 < ssid.size() ? hexValue(ssid.at(i + 1)) : -1;
        const int low = i + 2 < ssid.size() ? hexValue(ssid.at(i + 2)) : -1;
        if (high < 0 || low < 0) {
            return ssid;
        }
        // "%41" gives 4 * 16 + 1 = 65, the letter A.
        bytes.append(char(high * 16 + low));
        // Skips the two digits; the loop's own increment then lands on runStart.
        i += 2;
        runStart = i + 1;
    }
    bytes.append(QStringView(ssid).mid(runStart).toUtf8());
    // Stateless makes a character cut short at the end, as in "%C3", count as an error and not
    // wait for more input.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = decoder.decode(bytes);
    // A name that decodes to nothing readable ("%20", "%E2%80%8B") is shown as it stands.
    return decoder.hasError() || isNamelessSsid(decoded) ? ssid : decoded;
}

QString signalText(const WifiNetwork& network) {
    const std::optional<SignalStrength> strength = network.signalStrength();
    const QString name = strength ? strength->name : QStringLiteral("Unknown");
    return localizedString(QStringLiteral("Localizable"), QStringLiteral("%@ Signal"),
                           QStringLiteral("%1 Signal"))
        .arg(name);
}

} // namespace WifiNetworkText
