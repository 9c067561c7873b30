/*
 * Settles the sandbox variable before Qt WebEngine starts.
 */
#include "WebViewSupport.h"

#include <QByteArray>
#include <QtWebEngineQuick/qtwebenginequickglobal.h>

#include <unistd.h>

void WebViewSupport::initializeBeforeApplication() {
    // A variable set but empty counts as undecided, so root overwrites it with 1.
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX")) {
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", QByteArrayLiteral("1"));
    }
    QtWebEngineQuick::initialize();
}
