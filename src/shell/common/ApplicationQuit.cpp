#include "ApplicationQuit.h"

#include "DebugManager.h"

#include <QCoreApplication>
#include <QEvent>

namespace {
bool quitting = false;
}

void ApplicationQuit::quit() {
    quitting = true;
    // What QCoreApplication::quit() sends: every window is asked to close, and the event loop ends
    // once all have; the event comes back ignored when one refused.
    QEvent quitRequest(QEvent::Quit);
    QCoreApplication::sendEvent(QCoreApplication::instance(), &quitRequest);
    if (!quitRequest.isAccepted()) {
        Log::warning(QStringLiteral("A window refused to close at quit; quitting all the same"));
        QCoreApplication::exit(0);
    }
}

bool ApplicationQuit::isQuitting() {
    return quitting;
}
