#include "DebugManager.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication::setOrganizationName(QStringLiteral("Yorv"));
    QApplication::setApplicationName(QStringLiteral("YorvClient"));
    QApplication::setApplicationVersion(QStringLiteral(ORBEL_VERSION));
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);

    Log::info(QStringLiteral("YorvClient %1 started").arg(QApplication::applicationVersion()));
    return QApplication::exec();
}
