#pragma once

#include <QString>

// The common text shown for a connection without an uplink: the key "notConnected" of the
// application's default string table ("Localizable"), "Not Connected" when the table has no
// entry. Looked up once, on first use.
QString notConnectedText();
