#include "ApplicationQuit.h"

#include <QCoreApplication>

namespace {
bool quitting = false;
}

void ApplicationQuit::quit() {
    quitting = true;
    // Closes the windows (each accepts now), then ends the event loop; a window that still
    // refuses must not keep the app running, so the loop ends in any case.
    QCoreApplication::quit();
    QCoreApplication::exit(0);
}

bool ApplicationQuit::isQuitting() {
    return quitting;
}
