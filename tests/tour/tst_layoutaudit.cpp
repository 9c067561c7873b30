// The layout audit: a text drawn over a text or a control, or beyond its window, and a label cut
// off, are found; laid-out content, a control's own text, text clipped out of view, hidden text,
// elided and aligned text, and a popup over the content are not. Installed, it reports each
// finding of a shown window once, and a finding of the audits run on a drawn window once a second
// look confirms it.

#include "LayoutAudit.h"

#include "TestEnvironment.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include <memory>

namespace {
// A window 300x200 holding the QML item `body` (inside an Item filling it).
std::unique_ptr<QQuickWindow> windowWith(QQmlEngine& engine, const QByteArray& body) {
    QQmlComponent component(&engine);
    // The wrapping Item gives the body a parent with the window's size, and the made-up URL
    // supplies the "Audited.qml" that the expected findings name.
    component.setData("import QtQuick\nimport QtQuick.Controls\nItem { anchors.fill: parent\n" + body + "\n}",
                      QUrl(QStringLiteral("qrc:/Audited.qml")));
    auto window = std::make_unique<QQuickWindow>();
    window->resize(300, 200);
    auto* item = qobject_cast<QQuickItem*>(component.create());
    if (!item) {
        qWarning() << component.errors();
        return nullptr;
    }
    // Two parents with two jobs: the object parent makes the window delete the item, the visual
    // parent puts it in the scene. The visual one alone would leave the item without an owner.
    item->setParent(window.get());
    item->setParentItem(window->contentItem());
    return window;
}
} // namespace

// The two findings tests call LayoutAudit::findings directly and compare the result at once; the
// tests that install an audit collect its lines in a local list and let the event loop run until
// they arrive.
class TestLayoutAudit : public QObject {
    Q_OBJECT

private slots:
    void quickFindings_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("found"); // a part of the one finding, or empty for none

        QTest::newRow("laid out in a column")
            << QByteArray(
                   "Column { Text { text: 'Router' } Text { text: '10.0.0.1' } Button { text: 'Copy' } }")
            << QString();
        // The first text starts at y 0 and is taller than 4 pixels, so the second one, at y 4,
        // runs into it.
        QTest::newRow("text over text") << QByteArray("Text { text: 'Router' } Text { y: 4; text: 'Local' }")
                                        << QStringLiteral("QQuickText \"Local\" (Audited.qml) at 0,4");
        // The negative spacing starts the second box 15 pixels above the end of the first. The
        // boxes overlap but the letters do not, so comparing item rectangles alone would give a
        // false finding here.
        QTest::newRow("big lines set tighter than their boxes")
            << QByteArray("Column { spacing: -15; Text { text: 'Endpoint'; font.pixelSize: 64 }"
                          "  Text { text: 'Orbel'; font.pixelSize: 68 } }")
            << QString();
        QTest::newRow("text over a button")
            << QByteArray("Button { width: 100 } Text { x: 20; text: 'Address' }")
            << QStringLiteral("\"Address\" (Audited.qml) at 20,");
        QTest::newRow("a button's own text") << QByteArray("Button { text: 'Copy' }") << QString();
        // Without elide or wrapping the text paints past its 50 pixel width and reaches the
        // neighbour at x 60, although the two items' own rectangles stay 10 pixels apart.
        QTest::newRow("a long line over its neighbour")
            << QByteArray(
                   "Text { width: 50; text: 'A rather long machine name' } Text { x: 60; text: 'Office' }")
            << QStringLiteral("drawn over QQuickText \"A rather long machine name\"");
        // The same geometry as the row before, but eliding keeps the painted line within 50
        // pixels.
        QTest::newRow("an elided line beside its neighbour")
            << QByteArray("Text { width: 50; elide: Text.ElideRight; text: 'A rather long machine name' }"
                          "Text { x: 60; text: 'Office' }")
            << QString();
        // The first box spans x 0 to 200 and so covers the second text, while its word is painted
        // at the right end only.
        QTest::newRow("aligned to the far end of a wide box")
            << QByteArray("Text { width: 200; horizontalAlignment: Text.AlignRight; text: 'Blocked' }"
                          "Text { text: 'Country' }")
            << QString();
        // The view shows 30 pixels of its column; lines further down would come near the text at y
        // 40 if the clip were ignored.
        QTest::newRow("scrolled out of a clipping view")
            << QByteArray("Flickable { id: view; width: 200; height: 30; clip: true; contentHeight: 200;"
                          "  Column { Text { text: 'one' } Text { text: 'two' } Text { text: 'three' } } }"
                          "Text { y: 40; text: 'Below the list' }")
            << QString();
        // The last text has an opacity of 1 itself and is unseen only through its parent, so the
        // ancestors' opacity has to count.
        QTest::newRow("hidden and transparent")
            << QByteArray("Text { text: 'Router' } Text { visible: false; text: 'Local' }"
                          "Item { opacity: 0; Text { text: 'Public' } }")
            << QString();
        QTest::newRow("a popup over the content")
            << QByteArray("Text { text: 'Router' } Popup { visible: true; Text { text: 'Details' } }")
            << QString();
        // In a window 300 wide, a text starting at x 280 has just 20 pixels left.
        QTest::newRow("beyond the window") << QByteArray("Text { x: 280; text: 'Protection active' }")
                                           << QStringLiteral("reaches beyond the window");
    }

    void quickFindings() {
        QFETCH(QByteArray, body);
        QFETCH(QString, found);
        QQmlEngine engine;
        // Declared after the engine, so the window and its QML items are destroyed before it. The
        // window is never shown: the audit reads the laid-out items as they are.
        const std::unique_ptr<QQuickWindow> window = windowWith(engine, body);
        QVERIFY(window);
        const QStringList findings = LayoutAudit::findings(*window);
        if (found.isEmpty()) {
            QVERIFY2(findings.isEmpty(), qPrintable(findings.join(QLatin1Char('\n'))));
        } else {
            // Exactly one: an overlapping pair must not be reported a second time from the other
            // text's side.
            QCOMPARE(findings.size(), 1);
            QVERIFY2(findings.first().contains(found), qPrintable(findings.first()));
        }
    }

    void widgetFindings() {
        QWidget laidOut;
        auto* layout = new QHBoxLayout(&laidOut);
        layout->addWidget(new QLabel(QStringLiteral("Network name")));
        layout->addWidget(new QLabel(QStringLiteral("Password")));
        // Showing the window activates the layout, which gives the labels their places; before
        // that they have none worth auditing.
        laidOut.show();
        QVERIFY(LayoutAudit::findings(laidOut).isEmpty());

        QWidget placed;
        placed.resize(300, 100);
        auto* name = new QLabel(QStringLiteral("Network name"), &placed);
        auto* over = new QLabel(QStringLiteral("Password"), &placed);
        over->move(10, 0);
        auto* narrow = new QLabel(QStringLiteral("A rather long network name"), &placed);
        narrow->setGeometry(0, 50, 40, 20);
        // Nothing lays these children out, so they are sized to their texts by hand. The narrow
        // label is left out on purpose: it has to stay 40 pixels wide to be cut off.
        for (QLabel* label : {name, over}) {
            label->adjustSize();
        }
        placed.show();
        const QStringList findings = LayoutAudit::findings(placed);
        QCOMPARE(findings.size(), 2);
        QVERIFY2(findings.filter(QStringLiteral("QLabel \"A rather long network name\" needs")).size() == 1,
                 qPrintable(findings.join(QLatin1Char('\n'))));
        QVERIFY2(findings.filter(QStringLiteral("QLabel \"Password\" at 10,0")).size() == 1,
                 qPrintable(findings.join(QLatin1Char('\n'))));
    }

    void reportsAShownWindowOnce() {
        QStringList reported;
        LayoutAudit::install([&reported](const QString& line) { reported << line; }, 20, 200);
        QQmlEngine engine;
        // Neither text has a position, so both lie at 0,0 and make a single overlap.
        const std::unique_ptr<QQuickWindow> window =
            windowWith(engine, "Text { text: 'Router' } Text { text: 'Local' }");
        QVERIFY(window);
        window->setTitle(QStringLiteral("Discovery"));
        window->show();
        QTRY_COMPARE(reported.size(), 1);
        QVERIFY2(reported.first().startsWith(QStringLiteral("Layout audit: window \"Discovery\": ")),
                 qPrintable(reported.first()));
        window->resize(320, 200); // audited again: the same finding is not reported twice
        QTest::qWait(100);
        QCOMPARE(reported.size(), 1);
    }

    // A quick audit's finding is reported once a later look finds it again: one seen on a single
    // look only (a text caught fading in) is not.
    void reportsAQuickFindingOnlyOnceSeenAgain() {
        QStringList reported;
        int looks = 0;
        // The check answers by look: the first gives "fading" and "faint", each later one "faint"
        // alone. Only "faint" is therefore seen twice and reported. The null entry is the widget
        // half of the check, not needed for a Quick window.
        LayoutAudit::install([&reported](const QString& line) { reported << line; }, 20, 200,
                             {{QStringLiteral("Check"),
                               [&looks](QQuickWindow&) {
                                   ++looks;
                                   return looks == 1
                                              ? QStringList{QStringLiteral("fading"), QStringLiteral("faint")}
                                              : QStringList{QStringLiteral("faint")};
                               },
                               nullptr}});
        QQmlEngine engine;
        const std::unique_ptr<QQuickWindow> window = windowWith(engine, "Text { text: 'Orbel' }");
        QVERIFY(window);
        window->setTitle(QStringLiteral("Setup"));
        window->show();
        // Compares the whole list, so a reported "fading" would keep it from ever matching and
        // fail the test.
        QTRY_COMPARE(reported, QStringList{QStringLiteral("Check: window \"Setup\": faint")});
        QTest::qWait(100);
        QCOMPARE(reported, QStringList{QStringLiteral("Check: window \"Setup\": faint")});
        // Shows that the finding waited for a second look rather than being reported from the
        // first.
        QVERIFY(looks >= 2);
    }

    // A widget window (a dialog, a menu) has its picture audited too, once settled.
    void auditsTheWidgetWindowsPicturesToo() {
        QStringList reported;
        // Here the Quick half is null and the widget half is set. It grabs the window itself, so a
        // window that gives no picture would show up as a different finding.
        LayoutAudit::install([&reported](const QString& line) { reported << line; }, 20, 200,
                             {{QStringLiteral("Check"), nullptr, [](QWidget& window) {
                                   return QStringList{window.grab().isNull() ? QStringLiteral("no picture")
                                                                             : QStringLiteral("faint")};
                               }}});
        // A label without a parent is a window of its own, which is enough to be audited as one.
        QLabel window(QStringLiteral("Orbel"));
        window.setWindowTitle(QStringLiteral("Join"));
        window.show();
        QTRY_COMPARE(reported, QStringList{QStringLiteral("Check: window \"Join\": faint")});
    }
};

// A QApplication rather than a QGuiApplication, since some of the tests create widgets.
ORBEL_TEST_MAIN_WITH(QApplication, TestLayoutAudit)
#include "tst_layoutaudit.moc"
