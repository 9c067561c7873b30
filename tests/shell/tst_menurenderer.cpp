// The status menu drawn into a QMenu, offscreen: rich rows with their own text and icon, hover,
// clicks, the branding row, inert rows, outside text in every place (Qt's menu, the header, the
// tooltip, the DBusMenu export), and a render changing only what changed.

#include "Contrast.h"
#include "ControlPalette.h"
#include "DBusMenuExporter.h"
#include "GalleryPalettes.h"
#include "MenuGlyphEngine.h"
#include "MenuModelBuilder.h"
#include "MenuRenderer.h"
#include "MenuRowWidget.h"
#include "MenuText.h"
#include "OutsideText.h"
#include "ShellFixtures.h"
#include "ShellIcons.h"
#include "SymbolContrast.h"

#include "TestEnvironment.h"

#include <QApplication>
#include <QEnterEvent>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QTextDocument>
#include <QToolButton>
#include <QToolTip>
#include <QWidgetAction>
#include <QtTest>

namespace {
struct Rendered {
    QMenu menu;
    QList<QPair<MenuEntry, bool>> activations;
    MenuRenderer renderer{menu, [this](const MenuEntry& entry, bool accessory) {
                              activations.append({entry, accessory});
                          }};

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

// What a DBusMenu host shows for an exported label.
QString hostLabel(const QString& label) {
    QString shown;
    for (qsizetype i = 0; i < label.size(); ++i) {
        if (label[i] != QLatin1Char('_')) {
            shown += label[i];
        } else if (++i < label.size()) {
            shown += label[i]; // "__" is one "_"; "_x" is x, marked
        }
    }
    return shown;
}

// A menu with the one-colour symbols: the Wi-Fi bars and locks of joined, saved, open and secured
// networks (one under "Other Networks"), and a disabled line.
MenuModel everySymbol() {
    ShellFixtures::MenuState state;
    state.device.state = DeviceState::connectedAuthenticated;
    state.device.config = ShellFixtures::configuration();
    const WifiNetwork joined = ShellFixtures::network(QStringLiteral("Home"), 80, true, 1, true);
    state.network.connection = ShellFixtures::wifiConnection(joined);
    state.network.known = {joined};
    state.network.available = {joined, ShellFixtures::network(QStringLiteral("Cafe"), 55, false),
                               ShellFixtures::network(QStringLiteral("Office"), 70, true, 2),
                               ShellFixtures::network(QStringLiteral("Far"), 10, true)};
    MenuModel model = state.builder().fullMenu();
    MenuEntry inert = MenuModelBuilder::wifiEntry(state.network.available.at(1));
    inert.title = QStringLiteral("Inert");
    inert.enabled = false;
    model << inert;
    return model;
}

// The symbols of a rendered menu: each plain line's icon as its mode draws it, each rich row's
// one-colour glyph (its own small widget) as drawn in the row.
QList<QPair<QString, QImage>> symbols(QMenu& menu) {
    QList<QPair<QString, QImage>> found;
    for (QAction* action : menu.actions()) {
        if (action->menu()) {
            found << symbols(*action->menu());
        } else if (auto* widgetAction = qobject_cast<QWidgetAction*>(action)) {
            for (QWidget* child : widgetAction->defaultWidget()->findChildren<QWidget*>()) {
                if (child->metaObject() == &QWidget::staticMetaObject &&
                    child->minimumSize() == QSize(MenuRowWidget::iconSide, MenuRowWidget::iconSide)) {
                    found << qMakePair(action->text(), child->grab().toImage());
                }
            }
        } else if (!action->icon().isNull()) {
            const QIcon::Mode mode = action->isEnabled() ? QIcon::Normal : QIcon::Disabled;
            found << qMakePair(action->text(), action->icon().pixmap(24, 24, mode).toImage());
        }
    }
    return found;
}

void hover(QWidget* widget) {
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), widget->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(widget, &enter);
}
} // namespace

class TestMenuRenderer : public QObject {
    Q_OBJECT

private slots:
    // A symbol with a mark inside (the warning's "!") keeps the mark when it takes the menu's text
    // colour, light or dark: the mark is a hole, not a fixed white.
    void aSymbolsMarkShowsInAnyTint() {
        for (const QColor tint : {QColor(Qt::white), QColor(Qt::black)}) {
            const QImage image =
                ShellIcons::image(QStringLiteral("exclamationmark.circle.fill"), QSize(48, 48), tint);
            QVERIFY(!image.isNull());
            QCOMPARE(image.pixelColor(12, 24).alpha(), 255);                          // the disc
            QVERIFY2(image.pixelColor(24, 18).alpha() < 64, qPrintable(tint.name())); // the mark
        }
    }

    // A tinted row's white mark stands out on its disc, whatever the tint (a white mark on the
    // connected row's green or the portal row's orange drew at 2.2 to 2.5:1).
    void aTintedRowsMarkStandsOutOnItsDisc() {
        const int side = MenuRowWidget::iconSide;
        for (const MenuTint tint : {MenuTint::orange, MenuTint::red, MenuTint::green, MenuTint::yellow,
                                    MenuTint::gray, MenuTint::blue}) {
            const QImage icon = MenuRowWidget::rowIcon(QStringLiteral("icloud.slash"), tint, side).toImage();
            const QColor disc = icon.pixelColor(3, side / 2); // inside the disc, clear of the mark
            QCOMPARE(disc.alpha(), 255);
            const double contrast = Contrast::ratio(Qt::white, disc);
            QVERIFY2(
                contrast >= Contrast::kSymbol,
                qPrintable(
                    QStringLiteral("%1: white on %2 %3").arg(tintName(tint), disc.name()).arg(contrast)));
        }
    }

    void richRowsCarryTheirOwnTextAndIcon() {
        Rendered r;
        r.renderer.render({warningWithAction(), MenuModelBuilder::ethernetEntry(true), branding()});
        QCOMPARE(
            r.action(0)->text(),
            QStringLiteral("Network Sign-In Required\nClick to open the sign-in portal in your browser"));
        QVERIFY(!r.action(0)->icon().isNull());
        QCOMPARE(r.action(1)->text(), QStringLiteral("Ethernet\nConnected"));
        QCOMPARE(r.action(2)->text(), QStringLiteral("\u2068Orbel Client v0.1.0\u2069"));
        QCOMPARE(r.row(1)->subtitleText(), QStringLiteral("Connected"));
    }

    // Rows that do nothing are disabled actions (a tray drawing the menu shows them inert), yet
    // look as in Qt's own menu; the failed update keeps its dismiss.
    void inertRowsAreDisabled() {
        Rendered r;
        r.renderer.render(
            {warningWithAction(), MenuModelBuilder::ethernetEntry(true),
             MenuModelBuilder::haverelEntry(HaverelState::connected, QStringLiteral("10.0.0.2")), branding(),
             MenuModelBuilder::softwareUpdateEntry(SoftwareUpdateState::downloading),
             MenuModelBuilder::softwareUpdateEntry(SoftwareUpdateState::failed),
             MenuEntry::label(QStringLiteral("Warnings"))});
        QList<bool> enabled;
        for (QAction* action : r.menu.actions()) {
            enabled << action->isEnabled();
        }
        QCOMPARE(enabled, (QList<bool>{true, false, false, false, false, true, false}));
        QWidget* ethernet = r.row(1);
        QCOMPARE(ethernet->palette().color(QPalette::Disabled, QPalette::WindowText),
                 ethernet->palette().color(QPalette::Active, QPalette::WindowText));
        // ... also after the menu's palette changes (the desktop turned dark).
        QPalette dark = r.menu.palette();
        const QColor light(0xe8, 0xe8, 0xe8);
        for (const auto role : {QPalette::WindowText, QPalette::PlaceholderText, QPalette::Text}) {
            dark.setColor(QPalette::Active, role, light);
            dark.setColor(QPalette::Inactive, role, light);
            dark.setColor(QPalette::Disabled, role, QColor(0x60, 0x60, 0x60));
        }
        dark.setColor(QPalette::All, QPalette::Window, QColor(0x2b, 0x2b, 0x2b));
        r.menu.setPalette(dark);
        for (const auto* label : ethernet->findChildren<QLabel*>()) {
            QCOMPARE(label->palette().color(QPalette::Disabled, label->foregroundRole()), light);
        }
        QCOMPARE(ethernet->palette().color(QPalette::Window), QColor(0x2b, 0x2b, 0x2b));
        QVERIFY(!r.action(0)->icon().isNull());
        QVERIFY(r.action(0)->icon().name().isEmpty()); // the image itself goes to a tray, not a theme name
    }

    // A render changes only the rows whose entries changed: an unchanged model keeps every action,
    // and the row selected with the keyboard stays selected.
    void renderChangesOnlyWhatChanged() {
        Rendered r;
        MenuEntry others;
        others.kind = MenuEntry::Kind::submenu;
        others.title = QStringLiteral("Other Networks");
        others.enabled = true;
        others.children = {MenuModelBuilder::wifiEntry(WifiNetwork{QStringLiteral("Weak"), {}, {}, {}})};
        MenuModel model{warningWithAction(),
                        MenuModelBuilder::wifiEntry(WifiNetwork{QStringLiteral("A"), {}, {}, {}}),
                        MenuModelBuilder::wifiEntry(WifiNetwork{QStringLiteral("B"), {}, {}, {}}),
                        MenuEntry::separator(),
                        others,
                        branding()};
        r.renderer.render(model);
        const QList<QAction*> first = r.menu.actions();
        QAction* weak = first.at(4)->menu()->actions().at(0);
        r.menu.setActiveAction(first.at(2));
        const int made = r.renderer.actionsMade();

        r.renderer.render(model);
        QCOMPARE(r.menu.actions(), first);
        QCOMPARE(r.renderer.actionsMade(), made);
        QCOMPARE(r.menu.activeAction(), first.at(2));

        model[1] = MenuModelBuilder::wifiEntry(WifiNetwork{QStringLiteral("A2"), {}, {}, {}});
        model[4].children.prepend(
            MenuModelBuilder::wifiEntry(WifiNetwork{QStringLiteral("Weaker"), {}, {}, {}}));
        r.renderer.render(model);
        const QList<QAction*> second = r.menu.actions();
        QCOMPARE(r.renderer.actionsMade(), made + 2);
        QCOMPARE(second.size(), first.size());
        QVERIFY(second.at(1) != first.at(1));
        QCOMPARE(second.at(1)->text(), QStringLiteral("\u2068A2\u2069"));
        for (const int kept : {0, 2, 3, 4, 5}) {
            QCOMPARE(second.at(kept), first.at(kept));
        }
        QCOMPARE(second.at(4)->menu()->actions().size(), 2);
        QCOMPARE(second.at(4)->menu()->actions().at(1), weak);
        QCOMPARE(r.menu.activeAction(), first.at(2));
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
        QCOMPARE(seen, (QStringList{QStringLiteral("\u2068Orbel v2.10.3\u2069"),
                                    QStringLiteral("\u2068Serial: YV-1\u2069"),
                                    QStringLiteral("\u2068Fennic Orbel\u2069"),
                                    QStringLiteral("\u2068Orbel Client v0.1.0\u2069")}));
        QVERIFY(r.menu.isVisible());
        QVERIFY(r.activations.isEmpty());
        QTest::mouseClick(r.row(0), Qt::LeftButton);
        r.menu.hide();
        r.menu.popup(QPoint(10, 10));
        QCOMPARE(r.row(0)->titleText(),
                 QStringLiteral("\u2068Orbel Client v0.1.0\u2069")); // back at the start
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
        r.renderer.render({warningWithAction(),
                           MenuModelBuilder::softwareUpdateEntry(SoftwareUpdateState::failed), branding(),
                           MenuModelBuilder::ethernetEntry(false)});
        for (int i = 0; i < 4; ++i) {
            r.action(i)->trigger();
        }
        QCOMPARE(r.activations.size(), 2);
        QCOMPARE(r.activations.at(0).first.action, MenuAction::openCaptivePortal);
        QCOMPARE(r.activations.at(1).first.accessoryAction, MenuAction::dismissSoftwareUpdate);
        QVERIFY(r.activations.at(1).second);
    }

    // The app's own lines are never cut at a place's width (a larger desktop font made "Complete
    // Sign-In to Use Your Orbel" lose its middle): they widen the menu, up to the screen's width.
    // A line holding an outside part is still cut at its place.
    void ownLinesWidenTheMenu_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("whole");
        QTest::newRow("own line wider than its place")
            << QStringLiteral("Complete Sign-In to Use Your Orbel") << true;
        QTest::newRow("own line wider than the screen") << QString(400, QLatin1Char('w')) << false;
        QTest::newRow("outside part")
            << MenuText::line(QStringLiteral("Complete Sign-In to Use Your Orbel")) << false;
    }
    void ownLinesWidenTheMenu() {
        QFETCH(QString, text);
        QFETCH(bool, whole);
        Rendered r;
        QFont font = r.menu.font();
        font.setPixelSize(24);
        r.menu.setFont(font);
        const QFontMetrics metrics(font);
        QVERIFY(metrics.horizontalAdvance(QStringLiteral("Complete Sign-In to Use Your Orbel")) >
                MenuRenderer::maxNameWidth);
        r.renderer.render({MenuEntry::label(text)});
        const QString shown = r.action(0)->text();
        QCOMPARE(shown == OutsideText::flattened(text), whole);
        QCOMPARE(shown.contains(QChar(0x2026)), !whole);
        const int screenLimit = r.menu.screen()->availableGeometry().width() - MenuText::menuChromeWidth;
        QVERIFY2(metrics.horizontalAdvance(shown) <= qMax<int>(screenLimit, MenuRenderer::maxNameWidth),
                 qPrintable(shown));
    }

    // Every outside text through every place of the menu: one line, isolated, shown as written,
    // elided at the place's width, never widening the menu.
    void outsideTextInEveryPlace_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown"); // what the user reads; empty where the text is elided
        const QString isolated = QStringLiteral("\u2068%1\u2069");
        QTest::newRow("long") << QStringLiteral("start-") + QString(300, QLatin1Char('x')) +
                                     QStringLiteral("-end")
                              << QString();
        QTest::newRow("lines") << QStringLiteral("a\nb\r\nc\u2028d")
                               << isolated.arg(QStringLiteral("a b  c d"));
        QTest::newRow("tab") << QStringLiteral("a\tb") << isolated.arg(QStringLiteral("a b"));
        QTest::newRow("override") << QStringLiteral("abc\u202Egpj.exe")
                                  << isolated.arg(QStringLiteral("abc gpj.exe"));
        QTest::newRow("stray isolate end")
            << QStringLiteral("x\u2069\u202Ey") << isolated.arg(QStringLiteral("x  y"));
        QTest::newRow("markup") << QStringLiteral("<b>lab</b>") << isolated.arg(QStringLiteral("<b>lab</b>"));
        QTest::newRow("image") << QStringLiteral("<img src=x>")
                               << isolated.arg(QStringLiteral("<img src=x>"));
        QTest::newRow("format markers") << QStringLiteral("%1 %2") << isolated.arg(QStringLiteral("%1 %2"));
        QTest::newRow("emoji") << QStringLiteral("Caf\u00E9 \U0001F4F6")
                               << isolated.arg(QStringLiteral("Caf\u00E9 \U0001F4F6"));
        QTest::newRow("underscore") << QStringLiteral("Lab_5G") << isolated.arg(QStringLiteral("Lab_5G"));
        QTest::newRow("lone underscore") << QStringLiteral("_") << isolated.arg(QStringLiteral("_"));
        QTest::newRow("ampersand") << QStringLiteral("R&D") << isolated.arg(QStringLiteral("R&D"));
        QTest::newRow("lone ampersand") << QStringLiteral("&") << isolated.arg(QStringLiteral("&"));
        QTest::newRow("both marks") << QStringLiteral("a_b & c") << isolated.arg(QStringLiteral("a_b & c"));
        QTest::newRow("doubled marks")
            << QStringLiteral("a&&b__c") << isolated.arg(QStringLiteral("a&&b__c"));
        QTest::newRow("empty") << QString() << QString();
    }
    void outsideTextInEveryPlace() {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        const bool elided = shown.isEmpty() && !text.isEmpty();
        const auto check = [&](const QString& place, const QString& seen, const QFontMetrics& metrics,
                               int width) {
            const QString where = place + QStringLiteral(": ") + seen;
            QVERIFY2(!seen.contains(QLatin1Char('\n')), qPrintable(where));
            QVERIFY2(metrics.horizontalAdvance(seen) <= width, qPrintable(where));
            if (elided) {
                QVERIFY2(seen.startsWith(QStringLiteral("\u2068start-")) && seen.contains(QChar(0x2026)) &&
                             seen.endsWith(QStringLiteral("-end\u2069")),
                         qPrintable(where));
            } else {
                QCOMPARE(seen, shown);
            }
        };
        const MenuEntry row =
            MenuModelBuilder::wifiEntry(WifiNetwork{text, std::nullopt, std::nullopt, std::nullopt});
        MenuEntry header = branding();
        header.lines = QStringList{text, QStringLiteral("Orbel v2.10.3")};

        // Qt's own menu: a plain row shows its text with "&&" as "&".
        Rendered r;
        r.renderer.render({row, header});
        const QFontMetrics metrics(r.menu.font());
        check(QStringLiteral("row"), r.action(0)->text().replace(QStringLiteral("&&"), QStringLiteral("&")),
              metrics, MenuRenderer::maxNameWidth);
        check(QStringLiteral("header"), r.row(1)->titleText(), r.row(1)->fontMetrics(),
              MenuRowWidget::brandingTextWidth);
        // Painted: the menu is as wide as with a short name, the header row as wide as its minimum.
        Rendered reference;
        reference.renderer.render(
            {MenuModelBuilder::wifiEntry(WifiNetwork{QStringLiteral("x"), {}, {}, {}}), branding()});
        QVERIFY(r.menu.sizeHint().width() <= reference.menu.sizeHint().width() + MenuRenderer::maxNameWidth);
        const auto shownSize = [](const QWidget* widget) { // as QMenu sizes a widget row
            return widget->sizeHint().expandedTo(widget->minimumSize()).expandedTo(widget->minimumSizeHint());
        };
        QCOMPARE(shownSize(r.row(1)), shownSize(reference.row(1)));

        // The tooltip: rich text by its form, whatever the name, so that it shows the name as written.
        const QString toolTip = r.action(0)->toolTip();
        if (text.isEmpty()) {
            QVERIFY(toolTip.isEmpty());
        } else {
            QVERIFY(Qt::mightBeRichText(toolTip));
            QTextDocument document;
            document.setDefaultFont(QToolTip::font());
            document.setHtml(toolTip);
            QCOMPARE(document.blockCount(), 1);
            check(QStringLiteral("tooltip"), document.toPlainText().replace(QChar::Nbsp, QLatin1Char(' ')),
                  QFontMetrics(QToolTip::font()), MenuText::toolTipWidth);
        }

        // Exported over DBusMenu, as the host reads the label ("__" is "_", a lone "_" marks a key).
        DBusMenuExporter exporter(r.menu);
        DBusMenuLayoutItem layout;
        exporter.GetLayout(0, -1, {}, layout);
        check(QStringLiteral("exported"),
              hostLabel(layout.children.at(0).properties.value(QStringLiteral("label")).toString()), metrics,
              MenuRenderer::maxNameWidth);
    }

    void renderingFromAnActionsOwnTrigger() {
        QMenu menu;
        MenuRenderer* renderer = nullptr;
        const MenuModel model{MenuEntry::command(QStringLiteral("Rescan"), MenuAction::rescan)};
        const MenuModel next{MenuEntry::command(QStringLiteral("Quit"), MenuAction::quit)};
        MenuRenderer r(menu, [&](const MenuEntry&, bool) { renderer->render(next); });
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

    // Every one-colour symbol takes the menu's text colour (disabled: its disabled colour), so it
    // reads in a light and in a dark palette, and follows a change between them.
    void symbolsReadInBothPalettes() {
        ControlPalette::install();
        const QPalette original = QApplication::palette();
        Rendered r;
        r.renderer.render(everySymbol());
        for (const QPalette& palette : {GalleryPalettes::light(), GalleryPalettes::dark()}) {
            QApplication::setPalette(palette);
            const QPalette& shown = ControlPalette::instance().palette();
            const QList<QPair<QString, QImage>> drawn = symbols(r.menu);
            QCOMPARE(drawn.size(), 5);
            for (const auto& [text, image] : drawn) {
                for (const QPalette::ColorRole behind : {QPalette::Window, QPalette::Base}) {
                    const double contrast = symbolContrast(image, shown.color(behind));
                    QVERIFY2(contrast >= Contrast::kSymbol, qPrintable(QStringLiteral("%1: %2 on %3")
                                                                           .arg(text)
                                                                           .arg(contrast)
                                                                           .arg(shown.color(behind).name())));
                }
            }
        }
        QApplication::setPalette(original);
    }

    // A tray host that draws its menus in colours of its own whatever the palette (GNOME Shell: the
    // menu on #303030, an expanded section on #424242; xfce4-panel's dark and light menus; Breeze's
    // and Breeze Dark's) gets symbols that read on each, the joined network's blue by its body too
    // (the median of its inked pixels; its colour just at 3:1 read 2.4:1); without one the
    // exported symbols are the menu's. A Wi-Fi row's bars fill the exported square (a host
    // fits the image into a square: the row's wide image left the bars half as tall), with the
    // lock in their corner.
    void exportedSymbolsReadOnTheHostsMenu() {
        ControlPalette::install();
        const QPalette original = QApplication::palette();
        QApplication::setPalette(GalleryPalettes::light());
        const QColor lightMenu = ControlPalette::instance().palette().color(QPalette::Window);
        for (const QList<QColor>& backgrounds :
             {QList<QColor>{QColor(0x30, 0x30, 0x30), QColor(0x42, 0x42, 0x42)},
              QList<QColor>{QColor(0x2f, 0x2f, 0x2f)}, QList<QColor>{Qt::white},
              QList<QColor>{QColor(239, 240, 241)}, QList<QColor>{QColor(42, 46, 50)}, QList<QColor>{}}) {
            MenuGlyphEngine::setHostMenuBackgrounds(backgrounds);
            Rendered r;
            r.renderer.render(everySymbol());
            DBusMenuExporter exporter(r.menu);
            DBusMenuLayoutItem layout;
            exporter.GetLayout(0, -1, {}, layout);
            int icons = 0;
            bool joinedSeen = false;
            for (const DBusMenuLayoutItem& child : layout.children) {
                const QByteArray data = child.properties.value(QStringLiteral("icon-data")).toByteArray();
                if (data.isEmpty()) {
                    continue;
                }
                ++icons;
                const QImage image = QImage::fromData(data, "PNG");
                if (child.properties.value(QStringLiteral("label"))
                        .toString()
                        .contains(QStringLiteral("Home"))) {
                    // Over half the square's height (the wide image gave a third), and in its right quarter
                    // (the lock).
                    const QImage drawn = image.convertToFormat(QImage::Format_ARGB32);
                    int top = drawn.height(), bottom = -1, right = -1;
                    for (int y = 0; y < drawn.height(); ++y) {
                        for (int x = 0; x < drawn.width(); ++x) {
                            if (qAlpha(drawn.pixel(x, y)) > 128) {
                                top = std::min(top, y);
                                bottom = std::max(bottom, y);
                                right = std::max(right, x);
                            }
                        }
                    }
                    QVERIFY2(bottom - top > drawn.height() / 2, qPrintable(QString::number(bottom - top)));
                    QVERIFY(right >= drawn.width() * 3 / 4);
                    joinedSeen = true;
                }
                const bool joined = child.properties.value(QStringLiteral("label"))
                                        .toString()
                                        .contains(QStringLiteral("Home"));
                for (const QColor& behind : backgrounds.isEmpty() ? QList<QColor>{lightMenu} : backgrounds) {
                    const double contrast = joined && !backgrounds.isEmpty() ? symbolBody(image, behind)
                                                                             : symbolContrast(image, behind);
                    QVERIFY2(contrast >= Contrast::kSymbol,
                             qPrintable(QStringLiteral("%1: %2 on %3")
                                            .arg(child.properties.value(QStringLiteral("label")).toString())
                                            .arg(contrast)
                                            .arg(behind.name())));
                }
            }
            QVERIFY(icons >= 4);
            QVERIFY(joinedSeen);
            // The app's own menu keeps the palette's symbols.
            for (const auto& [text, image] : symbols(r.menu)) {
                QVERIFY2(symbolContrast(image, lightMenu) >= Contrast::kSymbol, qPrintable(text));
            }
        }
        MenuGlyphEngine::setHostMenuBackgrounds({});
        QApplication::setPalette(original);
    }
};

ORBEL_TEST_MAIN_WITH(QApplication, TestMenuRenderer)
#include "tst_menurenderer.moc"
