#pragma once

#include <QString>

// Whether a network name has nothing a person can read: it is empty, or holds only NUL bytes and
// other control characters, white space, and invisible characters (format characters such as
// U+200B and the default-ignorable ones such as the Hangul fillers). A hidden network beacons
// such a name. A nameless network is listed nowhere and never saved or joined under that name;
// any other name keeps what it has (a NUL inside readable text is shown as outside text is).
bool isNamelessSsid(const QString& ssid);
