// The memory the protection window's content takes: RSS before it exists, while it shows the
// given number of blocked addresses, and after its window is closed and the content deleted.
//   measure_protectmemory [blocks]      (default 10000; run under a display, e.g. Xvfb)
#include "FakeNetworkManager.h"
#include "ProcessStatus.h"
#include "ProtectContent.h"
#include "TestEnvironment.h"
#include "UiEngine.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>

Q_IMPORT_QML_PLUGIN(YorvPlugin)

namespace {
double residentMegabytes() {
    const qint64 kib = processStatusKib("VmRSS");
    return kib < 0 ? -1 : kib / 1024.0;
}

void spin(int ms) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
}
} // namespace

int main(int argc, char** argv) {
    // Never the user's own home (the screen reads and writes its settings).
    TestEnvironment environment;
    QApplication app(argc, argv);
    UiEngine::useFusionStyle();
    const int blocks = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 10'000;

    FakeNetworkManager manager;
    const QDateTime now = QDateTime::currentDateTime();
    for (int i = 0; i < blocks; ++i) {
        manager.blocked.append(
            BlockedIP{QString::fromLatin1(QByteArray{char('A' + i % 20), char('A' + i / 20 % 10)}),
                      QStringLiteral("198.51.%1.%2").arg(i / 256 % 256).arg(i % 256), now.addSecs(-i * 2)});
    }
    UiEngine::shared(); // the engine lives for the whole run, as in the app
    spin(200);
    const double before = residentMegabytes();

    QObject owner;
    auto* window = new QQuickWindow;
    window->resize(1000, 675);
    QQuickItem* content = ProtectContent::create(manager, &owner);
    if (!content) {
        return 1;
    }
    content->setParentItem(window->contentItem());
    content->setSize(QSizeF(1000, 675));
    window->show();
    spin(2500);
    const double shown = residentMegabytes();

    window->close();
    spin(300);
    const double hidden = residentMegabytes();
    delete content; // the content, then its view model (the rest of owner's children)
    delete window;
    qDeleteAll(owner.children());
    spin(300);
    const double closed = residentMegabytes();

    std::printf("blocks %d: RSS %.1f MB before, %.1f MB shown, %.1f MB hidden, %.1f MB after deleting\n",
                blocks, before, shown, hidden, closed);
    return 0;
}
