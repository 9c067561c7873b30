// The status menu drawn into a QMenu, offscreen: rich rows with their own text and icon, hover,
// clicks, the branding row, hostile network names, and swapping one render for the next.

#include "MenuModelBuilder.h"
#include "MenuRenderer.h"
#include "MenuRowWidget.h"

#include "TestEnvironment.h"

#include <QApplication>
#include <QEnterEvent>
#include <QMenu>
#include <QToolButton>
#include <QWidgetAction>
#include <QtTest>

namespace {
struct Rendered {
    QMenu menu;
    QList<QPair<MenuEntry, bool>> activations;
    MenuRenderer renderer{menu, [this](const MenuEntry& entry, bool accessory) { activations.append({entry, accessory}); }};

    QAction* action(int index) { return menu.actions().at(index); }
    MenuRowWidget* row(int index) {
        auto* widgetAction = qobject_cast<QWidgetAction*>(action(index));
        return widgetAction ? qobject_cast<MenuRowWidget*>(widgetAction->defaultWidget()) : nullptr;
    }
};

MenuEntry warningWithAction() {
    MenuEntry entry;
    entry.kind = MenuEntry::Kind::warning;
    entry.title = QStringLiteral("Network Sign-In Required");
    entry.subtitle = QStringLiteral("Click to open the sign-in portal in your browser");
    entry.icon = QStringLiteral("key.radiowaves.forward");
    entry.tint = MenuTint::orange;
    entry.action = MenuAction::openCaptivePortal;
    entry.enabled = true;
    return entry;
}

MenuEntry branding() {
    MenuEntry entry;
    entry.kind = MenuEntry::Kind::branding;
    entry.lines = QStringList{QStringLiteral("Orbel Client v0.1.0"), QStringLiteral("Orbel v2.10.3"),
                              QStringLiteral("Serial: YV-1"), QStringLiteral("Fennic Orbel")};
    entry.title = entry.lines.first();
    entry.subtitle = QStringLiteral("\u00A9 2026 Yorv");
    entry.icon = QStringLiteral("HeaderLogoText");
    return entry;
}

void hover(QWidget* widget) {
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), widget->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(widget, &enter);
}
} // namespace

class TestMenuRenderer : public QObject {
    Q_OBJECT

private slots:
    void richRowsCarryTheirOwnTextAndIcon() {
        Rendered r;
        r.renderer.render({warningWithAction(), MenuModelBuilder::ethernetEntry(true), branding()});
        QCOMPARE(r.action(0)->text(),
                 QStringLiteral("Network Sign-In Required\nClick to open the sign-in portal in your browser"));
        QVERIFY(!r.action(0)->icon().isNull());
        QCOMPARE(r.action(1)->text(), QStringLiteral("Ethernet\nConnected"));
        QCOMPARE(r.action(2)->text(), QStringLiteral("Orbel Client v0.1.0"));
        QCOMPARE(r.row(1)->subtitleText(), QStringLiteral("Connected"));
        // Rows are never greyed out by a disabled action.
        QVERIFY(r.row(1)->isEnabled());
    }

    void hoverAndClick() {
        Rendered r;
        r.renderer.render({warningWithAction(), MenuModelBuilder::ethernetEntry(true)});
        r.menu.popup(QPoint(10, 10));
        QVERIFY(QTest::qWaitForWindowExposed(&r.menu));

        hover(r.row(1));
        QVERIFY(!r.row(1)->isHighlighted()); // no action, no highlight
        QTest::mouseClick(r.row(1), Qt::LeftButton);
        QVERIFY(r.activations.isEmpty());
        QVERIFY(r.menu.isVisible());

        hover(r.row(0));
        QVERIFY(r.row(0)->isHighlighted());
        QTest::mouseClick(r.row(0), Qt::LeftButton);
        QVERIFY(!r.menu.isVisible()); // the click closes the menu first
        QCOMPARE(r.activations.size(), 1);
        QCOMPARE(r.activations.first().first.action, MenuAction::openCaptivePortal);
        QVERIFY(!r.row(0)->isHighlighted());
    }

    void brandingCyclesAndTheMenuStaysOpen() {
        Rendered r;
        r.renderer.render({branding()});
        r.menu.popup(QPoint(10, 10));
        QVERIFY(QTest::qWaitForWindowExposed(&r.menu));
        QStringList seen;
        for (int i = 0; i < 4; ++i) {
            QTest::mouseClick(r.row(0), Qt::LeftButton);
            seen << r.row(0)->titleText();
        }
        QCOMPARE(seen, (QStringList{QStringLiteral("Orbel v2.10.3"), QStringLiteral("Serial: YV-1"),
                                    QStringLiteral("Fennic Orbel"), QStringLiteral("Orbel Client v0.1.0")}));
        QVERIFY(r.menu.isVisible());
        QVERIFY(r.activations.isEmpty());
        QTest::mouseClick(r.row(0), Qt::LeftButton);
        r.menu.hide();
        r.menu.popup(QPoint(10, 10));
        QCOMPARE(r.row(0)->titleText(), QStringLiteral("Orbel Client v0.1.0")); // back at the start on opening
    }

    void failedUpdateDismisses() {
        Rendered r;
        r.renderer.render({MenuModelBuilder::softwareUpdateEntry(SoftwareUpdateState::failed)});
        r.menu.popup(QPoint(10, 10));
        QVERIFY(QTest::qWaitForWindowExposed(&r.menu));
        QTest::mouseClick(r.row(0), Qt::LeftButton);
        QVERIFY(r.activations.isEmpty()); // the row itself does nothing
        QTest::mouseClick(r.row(0)->findChild<QToolButton*>(), Qt::LeftButton);
        QCOMPARE(r.activations.size(), 1);
        QVERIFY(r.activations.first().second);
    }

    void plainLinesAct() {
        // A tray that draws the menu itself triggers the actions instead of clicking the widgets.
        Rendered r;
        r.renderer.render({warningWithAction(), MenuModelBuilder::softwareUpdateEntry(SoftwareUpdateState::failed),
                           branding(), MenuModelBuilder::ethernetEntry(false)});
        for (int i = 0; i < 4; ++i) {
            r.action(i)->trigger();
        }
        QCOMPARE(r.activations.size(), 2);
        QCOMPARE(r.activations.at(0).first.action, MenuAction::openCaptivePortal);
        QCOMPARE(r.activations.at(1).first.accessoryAction, MenuAction::dismissSoftwareUpdate);
        QVERIFY(r.activations.at(1).second);
    }

    void networkNames_data() {
        QTest::addColumn<QString>("ssid");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("toolTip");
        QTest::newRow("markup") << QStringLiteral("<b>x</b>") << QStringLiteral("<b>x</b>")
                                << QStringLiteral("&lt;b&gt;x&lt;/b&gt;");
        QTest::newRow("image") << QStringLiteral("<img src=x>") << QStringLiteral("<img src=x>")
                               << QStringLiteral("&lt;img src=x&gt;");
        QTest::newRow("ampersand") << QStringLiteral("R&D") << QStringLiteral("R&&D") << QStringLiteral("R&amp;D");
        QTest::newRow("tab") << QStringLiteral("a\tb") << QStringLiteral("a b") << QStringLiteral("a b");
        QTest::newRow("newline") << QStringLiteral("a\nb") << QStringLiteral("a b") << QStringLiteral("a b");
        QTest::newRow("placeholders") << QStringLiteral("%1%2") << QStringLiteral("%1%2") << QStringLiteral("%1%2");
        QTest::newRow("title marker") << QStringLiteral("[*]") << QStringLiteral("[*]") << QStringLiteral("[*]");
        QTest::newRow("right-to-left override") << QStringLiteral("abc\u202Egpj.exe") << QStringLiteral("abc gpj.exe")
                                                << QStringLiteral("abc gpj.exe");
        QTest::newRow("empty") << QString() << QString() << QString();
        QTest::newRow("space") << QStringLiteral(" ") << QStringLiteral(" ") << QStringLiteral(" ");
    }
    void networkNames() {
        QFETCH(QString, ssid);
        QFETCH(QString, text);
        QFETCH(QString, toolTip);
        Rendered r;
        r.renderer.render({MenuModelBuilder::wifiEntry(WifiNetwork{ssid, std::nullopt, std::nullopt, std::nullopt})});
        QCOMPARE(r.action(0)->text(), text);
        QCOMPARE(r.action(0)->toolTip(), toolTip);
    }

    void longNamesAreElidedInTheMiddle() {
        Rendered r;
        const QString name = QStringLiteral("start-") + QString(200, QLatin1Char('x')) + QStringLiteral("-end");
        r.renderer.render({MenuModelBuilder::wifiEntry(WifiNetwork{name, std::nullopt, std::nullopt, std::nullopt})});
        const QString text = r.action(0)->text();
        QVERIFY(text.startsWith(QStringLiteral("start-")));
        QVERIFY(text.endsWith(QStringLiteral("-end")));
        QVERIFY(text.contains(QChar(0x2026)));
        QVERIFY(QFontMetrics(r.menu.font()).horizontalAdvance(text) <= MenuRenderer::maxNameWidth);
        QCOMPARE(r.action(0)->toolTip(), name);
    }

    void renderingFromAnActionsOwnTrigger() {
        QMenu menu;
        MenuRenderer* renderer = nullptr;
        const MenuModel model{MenuEntry::command(QStringLiteral("Rescan"), MenuAction::rescan)};
        MenuRenderer r(menu, [&](const MenuEntry&, bool) { renderer->render(model); });
        renderer = &r;
        r.render(model);
        QPointer<QAction> first = menu.actions().first();
        first->trigger(); // renders again inside the trigger
        QVERIFY(first);   // still alive until the event loop runs
        QVERIFY(!menu.actions().contains(first.data()));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!first);
        QCOMPARE(menu.actions().size(), 1);
    }
};

ORBEL_TEST_MAIN_WITH(QApplication, TestMenuRenderer)
#include "tst_menurenderer.moc"
