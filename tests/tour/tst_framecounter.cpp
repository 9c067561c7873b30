// The tour's frame counter: a Qt Quick window's frames and a widget window's repaints are counted
// while they draw and not while they are left alone, and the counts are served on the probe's
// socket with the heap in use.

#include "FrameCounter.h"
#include "ProbeServer.h"

#include "TestEnvironment.h"

#include <QApplication>
#include <QLocalSocket>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QWidget>
#include <QtTest>

#include <memory>
#include <vector>

namespace {
// The lines the socket serves for `request`, split into their fields (none when it does not answer).
QList<QList<QByteArray>> served(const QString& socketPath, const QByteArray& request = "frames") {
    // The counter answers on this thread: the events run while the answer is awaited.
    QLocalSocket socket;
    QByteArray answer;
    QObject::connect(&socket, &QLocalSocket::readyRead, [&] { answer += socket.readAll(); });
    socket.connectToServer(socketPath);
    socket.write(request + '\n');
    if (!QTest::qWaitFor([&] { return socket.state() == QLocalSocket::UnconnectedState; }, 5000)) {
        return {};
    }
    answer += socket.readAll();
    QList<QList<QByteArray>> lines;
    for (const QByteArray& line : answer.split('\n')) {
        lines << line.split('\t');
    }
    return lines;
}

// The frame count of the window titled `title`, as the socket serves it (-1 when not there).
qint64 framesOf(const QString& socketPath, const QString& title) {
    for (const QList<QByteArray>& fields : served(socketPath)) {
        if (fields.size() == 4 && QString::fromUtf8(fields[3]) == title) {
            return fields[1].toLongLong();
        }
    }
    return -1;
}

// The heap in use in KB, as the socket serves it (-1 when not there).
qint64 heapKb(const QString& socketPath) {
    for (const QList<QByteArray>& fields : served(socketPath)) {
        if (fields.size() == 2 && fields[0] == "heap") {
            return fields[1].toLongLong();
        }
    }
    return -1;
}

// Waits until the window's count has stood still for 300 ms; returns it.
qint64 settled(const QString& socketPath, const QString& title) {
    qint64 last = framesOf(socketPath, title);
    for (int i = 0; i < 50; ++i) {
        QTest::qWait(300);
        const qint64 now = framesOf(socketPath, title);
        if (now == last) {
            return now;
        }
        last = now;
    }
    return -1;
}
} // namespace

class TestFrameCounter : public QObject {
    Q_OBJECT
    QTemporaryDir folder_;
    QString socketPath_ = folder_.path() + QStringLiteral("/frames");
    FrameCounter counter_;
    ProbeServer server_{socketPath_, {{"frames", [this](const QByteArray&) { return counter_.report(); }}}};

private slots:
    void countsAQuickWindowOnlyWhileItAnimates() {
        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData(
            "import QtQuick\nRectangle { property alias running: spin.running\n"
            "  width: 40; height: 40; color: 'red'\n"
            "  RotationAnimation on rotation { id: spin; from: 0; to: 360; loops: Animation.Infinite }\n}",
            QUrl(QStringLiteral("qrc:/Spinner.qml")));
        QQuickWindow window;
        window.setTitle(QStringLiteral("Spinning"));
        window.resize(100, 100);
        std::unique_ptr<QQuickItem> spinner(qobject_cast<QQuickItem*>(component.create()));
        QVERIFY(spinner);
        spinner->setParentItem(window.contentItem());
        window.show();
        QTRY_VERIFY(framesOf(socketPath_, QStringLiteral("Spinning")) > 0);
        const qint64 before = framesOf(socketPath_, QStringLiteral("Spinning"));
        QTRY_VERIFY(framesOf(socketPath_, QStringLiteral("Spinning")) > before + 2);

        spinner->setProperty("running", false);
        const qint64 still = settled(socketPath_, QStringLiteral("Spinning"));
        QVERIFY(still > before);
        QTest::qWait(500);
        QCOMPARE(framesOf(socketPath_, QStringLiteral("Spinning")), still);
    }

    void countsAWidgetWindowsRepaints() {
        QWidget window;
        window.setWindowTitle(QStringLiteral("Plain"));
        window.resize(100, 100);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const qint64 shown = settled(socketPath_, QStringLiteral("Plain"));
        QVERIFY(shown >= 0);
        window.update();
        QTRY_COMPARE(framesOf(socketPath_, QStringLiteral("Plain")), shown + 1);
    }

    void answersAnUnknownRequestSo() {
        const auto lines = served(socketPath_, "frame");
        QVERIFY(!lines.isEmpty());
        QCOMPARE(lines.first().first(), QByteArray("unknown request frame"));
    }

    // Live blocks count, whether on the main arena or mapped on their own; freed ones do not.
    void servesTheHeapInUse() {
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("the sanitizer's allocator replaces the heap measured");
#endif
        const qint64 before = heapKb(socketPath_);
        QVERIFY(before > 0);
        std::vector<std::unique_ptr<char[]>> blocks;
        for (const std::size_t size : {std::size_t(64), std::size_t(4096), std::size_t(4) << 20}) {
            for (std::size_t total = 0; total < (std::size_t(4) << 20); total += size) {
                blocks.push_back(std::make_unique<char[]>(size));
            }
        }
        const qint64 live = heapKb(socketPath_);
        QVERIFY2(live - before >= 12 * 1024,
                 qPrintable(QStringLiteral("%1 KB, then %2 KB").arg(before).arg(live)));
        blocks.clear();
        blocks.shrink_to_fit();
        const qint64 after = heapKb(socketPath_);
        QVERIFY2(after - before < 1024,
                 qPrintable(QStringLiteral("%1 KB, then %2 KB").arg(before).arg(after)));
    }
};

ORBEL_TEST_MAIN_WITH(QApplication, TestFrameCounter)

#include "tst_framecounter.moc"
