#pragma once

#include <QString>

class PlatformHelpers {
public:
    // Opens a web address in the user's browser. A string that is not an absolute URL opens
    // nothing and is logged as "Could not open URL: <string>".
    static void openURL(const QString& address);
};
