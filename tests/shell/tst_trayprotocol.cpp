// The tray item and its menu as hosts speak to them over D-Bus: each host's way of announcing an
// opening, the answer that waits for the opening's rows, the DBusMenu calls' edge cases, moved
// rows, other readers of the menu beside the host, the item's registration. The hosts and the
// watcher are played from connections of their own to a private session bus (run through the
// virtual display wrapper).

#include "DBusMenuExporter.h"
#include "DesktopWait.h"
#include "FakeStatusNotifierWatcher.h"
#include "MenuOpeningHold.h"
#include "StatusNotifierItem.h"

#include "TestEnvironment.h"

#include <QAction>
#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QMenu>
#include <QScopeGuard>
#include <QTimer>
#include <QtTest>

#include <memory>

#include <xcb/xcb.h>

using namespace std::chrono_literals;

namespace {
const QString menuInterface = QStringLiteral("com.canonical.dbusmenu");
const QString itemInterface = QStringLiteral("org.kde.StatusNotifierItem");
const QString watcherService = QStringLiteral("org.kde.StatusNotifierWatcher");

// A connection of its own to the session bus, as another process has.
QDBusConnection ownConnection(const QString& name) {
    return QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
}

QDBusConnection host() {
    static const QDBusConnection connection = ownConnection(QStringLiteral("host"));
    return connection;
}

// A call from the host (or another caller) that keeps this process's event loop turning (it
// serves the call).
QDBusMessage hostCall(const QString& path, const QString& interface, const QString& method,
                      const QVariantList& arguments = {}, QDBusConnection caller = host()) {
    QDBusMessage call =
        QDBusMessage::createMethodCall(QDBusConnection::sessionBus().baseService(), path, interface, method);
    call.setArguments(arguments);
    QDBusPendingCallWatcher watcher(caller.asyncCall(call, 5000));
    QEventLoop loop;
    QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
    if (!watcher.isFinished()) {
        loop.exec();
    }
    return watcher.reply();
}

QDBusMessage menuCall(const QString& method, const QVariantList& arguments = {},
                      QDBusConnection caller = host()) {
    return hostCall(DBusMenuExporter::objectPath, menuInterface, method, arguments, caller);
}

QVariant ids(const QList<int>& list) {
    return QVariant::fromValue(list);
}

QList<int> idsIn(const QVariant& argument) {
    return qdbus_cast<QList<int>>(argument);
}

// One step of a host's opening: how it tells it.
QDBusMessage send(const QString& step) {
    if (step == QLatin1String("AboutToShow")) {
        return menuCall(step, {0});
    }
    if (step == QLatin1String("AboutToShowGroup")) {
        return menuCall(step, {ids({0})});
    }
    return menuCall(QStringLiteral("Event"),
                    {0, step, QVariant::fromValue(QDBusVariant(QString())), 0u}); // "opened", "closed"
}

// A menu exported on the session bus, with what its openings and closings announced.
struct ExportedMenu {
    QMenu menu;
    std::unique_ptr<DBusMenuExporter> exporter;
    int shown = 0;
    int hidden = 0;

    // otherNetworks: the rows of a submenu after the three rows, "Other Networks" (none without).
    // grabCheck: how often the pointer is checked for the end of a host's menu that tells no
    // closing; no test's host holds the pointer, so a check ends the menu's opening at once.
    explicit ExportedMenu(std::chrono::milliseconds openingWait = 2s, const QStringList& otherNetworks = {},
                          std::chrono::milliseconds grabCheck = 10ms) {
        for (const char* text : {"First", "Second", "Third"}) {
            menu.addAction(QString::fromLatin1(text));
        }
        if (!otherNetworks.isEmpty()) {
            QMenu* submenu = menu.addMenu(QStringLiteral("Other Networks"));
            for (const QString& row : otherNetworks) {
                submenu->addAction(row);
            }
        }
        exporter = std::make_unique<DBusMenuExporter>(menu, openingWait, grabCheck);
        QObject::connect(&menu, &QMenu::aboutToShow, [this] { ++shown; });
        QObject::connect(&menu, &QMenu::aboutToHide, [this] { ++hidden; });
        QVERIFY(exporter->exportOn(QDBusConnection::sessionBus()));
    }
    ~ExportedMenu() { QDBusConnection::sessionBus().unregisterObject(DBusMenuExporter::objectPath); }

    DBusMenuLayoutItem layout() {
        DBusMenuLayoutItem root;
        exporter->GetLayout(0, -1, {}, root);
        return root;
    }
};

QList<int> childIds(const DBusMenuLayoutItem& item) {
    QList<int> result;
    for (const DBusMenuLayoutItem& child : item.children) {
        result << child.id;
    }
    return result;
}

// The parents of the LayoutUpdated signals that arrived.
class Arrivals : public QObject {
    Q_OBJECT

public:
    QList<int> parents;

public slots:
    void arrived(uint, int parent) { parents << parent; }
};

// How many LayoutUpdated signals of the menu reach the host while this lives.
struct LayoutUpdates {
    Arrivals arrivals;
    bool listening =
        host().connect(QDBusConnection::sessionBus().baseService(), DBusMenuExporter::objectPath,
                       menuInterface, QStringLiteral("LayoutUpdated"), &arrivals, SLOT(arrived(uint, int)));

    LayoutUpdates() = default;
    ~LayoutUpdates() {
        host().disconnect(QDBusConnection::sessionBus().baseService(), DBusMenuExporter::objectPath,
                          menuInterface, QStringLiteral("LayoutUpdated"), &arrivals,
                          SLOT(arrived(uint, int)));
    }
    LayoutUpdates(const LayoutUpdates&) = delete;
    LayoutUpdates& operator=(const LayoutUpdates&) = delete;
    int count() const { return int(arrivals.parents.size()); }
    const QList<int>& parents() const { return arrivals.parents; }
};

// The layout under `parent` as a host (or another reader) reads it over the bus, `depth` levels deep.
DBusMenuLayoutItem hostReads(int parent, int depth, QDBusConnection reader = host()) {
    const QDBusMessage reply = menuCall(QStringLiteral("GetLayout"), {parent, depth, QStringList()}, reader);
    return qdbus_cast<DBusMenuLayoutItem>(reply.arguments().value(1));
}

QStringList labels(const DBusMenuLayoutItem& item) {
    QStringList result;
    for (const DBusMenuLayoutItem& child : item.children) {
        result << child.properties.value(QStringLiteral("label")).toString();
    }
    return result;
}

// A host that moves rows only in its list and never on screen (GNOME Shell's tray): it adds a row
// it does not know at its place, leaves a known one where it is on screen, and removes those left
// over. draw() takes a layout it read and returns the labels of the rows it then shows.
struct HostThatDrawsNoMoves {
    QList<int> drawn;
    QHash<int, QString> labels;

    QStringList draw(const DBusMenuLayoutItem& root) {
        const QList<int> next = childIds(root);
        for (qsizetype at = 0; at < next.size(); ++at) {
            labels.insert(next[at], root.children[at].properties.value(QStringLiteral("label")).toString());
            if (!drawn.contains(next[at])) {
                drawn.insert(qMin(at, drawn.size()), next[at]);
            }
        }
        drawn.removeIf([&next](int id) { return !next.contains(id); });
        QStringList shown;
        for (int id : std::as_const(drawn)) {
            shown << labels.value(id);
        }
        return shown;
    }
};

// The menu's exporter on the session bus (the item's own).
DBusMenuExporter* exporterOnTheBus() {
    return qobject_cast<DBusMenuExporter*>(
        QDBusConnection::sessionBus().objectRegisteredAt(DBusMenuExporter::objectPath));
}

} // namespace

class TestTrayProtocol : public QObject {
    Q_OBJECT

private slots:
    // Each host tells an opening its own way, and some never tell the closing: every opening
    // brings the menu up to date once, and is followed by a closing (what waits for it, a window
    // to bring back, is not left waiting).
    void everyOpeningOnce_data() {
        QTest::addColumn<QStringList>("opening");
        QTest::newRow("xfce4-panel: the group call only") << QStringList{QStringLiteral("AboutToShowGroup")};
        QTest::newRow("GNOME: opened, then the call, then closed")
            << QStringList{QStringLiteral("opened"), QStringLiteral("AboutToShow"), QStringLiteral("closed")};
        QTest::newRow("Plasma: the call only") << QStringList{QStringLiteral("AboutToShow")};
        QTest::newRow("the call, then opened and closed")
            << QStringList{QStringLiteral("AboutToShow"), QStringLiteral("opened"), QStringLiteral("closed")};
        QTest::newRow("events only") << QStringList{QStringLiteral("opened"), QStringLiteral("closed")};
        QTest::newRow("opened and the call, never closed")
            << QStringList{QStringLiteral("opened"), QStringLiteral("AboutToShow")};
    }
    void everyOpeningOnce() {
        QFETCH(QStringList, opening);
        ExportedMenu exported;
        for (int time = 1; time <= 3; ++time) {
            const int hiddenBefore = exported.hidden;
            for (const QString& step : opening) {
                const QDBusMessage reply = send(step);
                QVERIFY2(reply.type() == QDBusMessage::ReplyMessage, qPrintable(step + reply.errorMessage()));
            }
            QCOMPARE(exported.shown, time);
            // The next opening may be what ends this one, for a host that tells no closing.
            if (opening.contains(QStringLiteral("closed")) || !opening.contains(QStringLiteral("opened"))) {
                QTRY_VERIFY2_WITH_TIMEOUT(exported.hidden > hiddenBefore,
                                          qPrintable(QStringLiteral("no closing after opening %1").arg(time)),
                                          5000);
            }
        }
    }

    // A host that tells no closing holds the pointer while its menu is open (X11): the closing comes
    // once it lets go, not while the menu shows; a new opening first ends the one still open.
    void anUntoldClosingWaitsForTheMenuToLetGoOfThePointer() {
        xcb_connection_t* host = xcb_connect(nullptr, nullptr);
        QVERIFY(!xcb_connection_has_error(host));
        const auto hold = [host](bool on) {
            if (!on) {
                xcb_ungrab_pointer(host, XCB_CURRENT_TIME);
                xcb_flush(host);
                return true;
            }
            const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(host)).data->root;
            xcb_grab_pointer_reply_t* reply = xcb_grab_pointer_reply(
                host,
                xcb_grab_pointer(host, 0, root, 0, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE,
                                 XCB_NONE, XCB_CURRENT_TIME),
                nullptr);
            const bool held = reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
            free(reply);
            return held;
        };
        ExportedMenu exported;
        QVERIFY(hold(true));
        QVERIFY(send(QStringLiteral("AboutToShowGroup")).type() == QDBusMessage::ReplyMessage);
        QTest::qWait(200); // twenty checks
        QCOMPARE(exported.hidden, 0);
        hold(false);
        QTRY_COMPARE_WITH_TIMEOUT(exported.hidden, 1, 5000);

        // The check's own hold of the pointer may still be on its way to the server.
        QTRY_VERIFY_WITH_TIMEOUT(hold(true), 5000);
        QVERIFY(send(QStringLiteral("AboutToShowGroup")).type() == QDBusMessage::ReplyMessage);
        QVERIFY(send(QStringLiteral("AboutToShowGroup")).type() == QDBusMessage::ReplyMessage);
        QCOMPARE(exported.shown, 3);
        QCOMPARE(exported.hidden, 2);
        hold(false);
        QTRY_COMPARE_WITH_TIMEOUT(exported.hidden, 3, 5000);
        xcb_disconnect(host);
    }

    // The rows that the opening brings are in the export before the host's call is answered,
    // and the answer says they changed; an opening that changes nothing answers false at once.
    void theAnswerWaitsForTheOpeningsRows_data() {
        QTest::addColumn<QString>("call");
        QTest::newRow("AboutToShow") << QStringLiteral("AboutToShow");
        QTest::newRow("AboutToShowGroup") << QStringLiteral("AboutToShowGroup");
    }
    void theAnswerWaitsForTheOpeningsRows() {
        QFETCH(QString, call);
        ExportedMenu exported;
        exported.layout(); // the host has read the menu
        const LayoutUpdates layouts;
        QVERIFY(layouts.listening);
        bool addRow = true;
        QObject::connect(&exported.menu, &QMenu::aboutToShow, &exported.menu, [&exported, &addRow] {
            if (!std::exchange(addRow, false)) {
                return;
            }
            // An answer that comes a while later, as the connection's does.
            auto hold = std::make_shared<MenuOpeningHold>(exported.menu);
            QTimer::singleShot(30, &exported.menu,
                               [&exported, hold] { exported.menu.addAction(QStringLiteral("Late")); });
        });

        QDBusMessage reply = send(call);
        QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
        // Before the answer (the host's bus keeps the order); after a true AboutToShow, one more
        // for the host that passes over the next one, having read the menu again on the answer.
        QVERIFY(layouts.count() >= 1);
        const int updates = call == QLatin1String("AboutToShow") ? 2 : 1;
        QTRY_COMPARE_WITH_TIMEOUT(layouts.count(), updates, desktopWaitMs);
        if (call == QLatin1String("AboutToShow")) {
            QCOMPARE(reply.arguments().value(0).toBool(), true);
        } else {
            QCOMPARE(idsIn(reply.arguments().value(0)), QList<int>{0});
            QCOMPARE(idsIn(reply.arguments().value(1)), QList<int>{});
        }
        QCOMPARE(exported.layout().children.size(), 4);

        reply = send(call);
        QVERIFY(call == QLatin1String("AboutToShow") ? !reply.arguments().value(0).toBool()
                                                     : idsIn(reply.arguments().value(0)).isEmpty());
        QTest::qWait(50);
        QCOMPARE(layouts.count(), updates);
    }

    // Rows that come while the host's menu is open: a host that tells its opening and closing
    // (Plasma: the call, then "opened"; GNOME Shell: "opened", then the call) gets them once it
    // closes, or at the next opening, whose answer says the rows changed; a host that tells no
    // closing gets them at once.
    void rowsThatComeWhileTheMenuIsOpen_data() {
        QTest::addColumn<QStringList>("opening");
        QTest::addColumn<QString>("ending"); // "closed", or the next opening
        QTest::addColumn<bool>("held");
        const QStringList plasma{QStringLiteral("AboutToShow"), QStringLiteral("opened")};
        QTest::newRow("Plasma, closed") << plasma << QStringLiteral("closed") << true;
        QTest::newRow("Plasma, opened again") << plasma << QStringLiteral("AboutToShow") << true;
        QTest::newRow("GNOME Shell") << QStringList{QStringLiteral("opened"), QStringLiteral("AboutToShow")}
                                     << QStringLiteral("closed") << true;
        QTest::newRow("xfce4-panel") << QStringList{QStringLiteral("AboutToShowGroup")}
                                     << QStringLiteral("AboutToShowGroup") << false;
    }
    void rowsThatComeWhileTheMenuIsOpen() {
        QFETCH(QStringList, opening);
        QFETCH(QString, ending);
        QFETCH(bool, held);
        // Plasma tells "opened" after the call's answer: until it does, its menu counts as one
        // that may close untold, ended by the first check of the pointer, which a slow machine could
        // make before "opened" comes (Plasma's menu holds the pointer; this host does not).
        ExportedMenu exported(2s, {}, 1h);
        exported.layout(); // the host has read the menu
        const LayoutUpdates layouts;
        QVERIFY(layouts.listening);
        for (const QString& step : opening) {
            QCOMPARE(send(step).type(), QDBusMessage::ReplyMessage);
        }
        QCOMPARE(layouts.count(), 0);

        exported.menu.addAction(QStringLiteral("Late"));
        QCoreApplication::processEvents(); // the change is gathered and sent, or held
        // A call from the host: a change sent before comes to it before the answer.
        menuCall(QStringLiteral("GetProperty"), {0, QStringLiteral("children-display")});
        QCOMPARE(layouts.count(), held ? 0 : 1);
        QCOMPARE(exported.exporter->holdsChanges(), held);
        QVERIFY(exported.exporter->hostUpToDate() == held); // what the host is to show while open

        const QDBusMessage reply = send(ending);
        QTRY_COMPARE_WITH_TIMEOUT(
            layouts.count(), 1 + (held && ending == QLatin1String("AboutToShow") ? 1 : 0), desktopWaitMs);
        if (held && ending == QLatin1String("AboutToShow")) {
            QCOMPARE(reply.arguments().value(0).toBool(), true);
        }
        // Open again, or closed.
        QCOMPARE(exported.exporter->holdsChanges(), held && ending != QLatin1String("closed"));
        QCOMPARE(exported.layout().children.size(), 4);
    }

    // Work that never ends holds the answer no longer than the opening wait.
    void theWaitIsBounded() {
        ExportedMenu exported(20ms);
        const MenuOpeningHold endless(exported.menu);
        const QDBusMessage reply = send(QStringLiteral("AboutToShow")); // the call's own time-out is 5 s
        QVERIFY2(reply.type() == QDBusMessage::ReplyMessage, qPrintable(reply.errorMessage()));
        QCOMPARE(reply.arguments().value(0).toBool(), false);
    }

    // The DBusMenu calls' edge cases: no id is every entry; a group of ids none of which exists is
    // an error, one that partly exists names the missing ones.
    void groupCalls() {
        ExportedMenu exported;
        const DBusMenuLayoutItem root = exported.layout();
        QDBusMessage reply = menuCall(QStringLiteral("GetGroupProperties"), {ids({}), QStringList()});
        QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
        const auto all = qdbus_cast<QList<DBusMenuItemProperties>>(reply.arguments().value(0));
        QList<int> got;
        for (const DBusMenuItemProperties& item : all) {
            got << item.id;
        }
        QCOMPARE(got, QList<int>{0} + childIds(root));
        QCOMPARE(all.last().properties.value(QStringLiteral("label")).toString(), QStringLiteral("Third"));

        const QVariant clicked = QVariant::fromValue(
            QList<DBusMenuEvent>{{998, QStringLiteral("clicked"), QDBusVariant(QString()), 0}});
        QCOMPARE(menuCall(QStringLiteral("EventGroup"), {clicked}).type(), QDBusMessage::ErrorMessage);
        QCOMPARE(menuCall(QStringLiteral("AboutToShowGroup"), {ids({998, 999})}).type(),
                 QDBusMessage::ErrorMessage);
        QCOMPARE(exported.shown, 0);
        reply = menuCall(QStringLiteral("AboutToShowGroup"), {ids({0, 999})});
        QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
        QCOMPARE(idsIn(reply.arguments().value(1)), QList<int>{999});
        QCOMPARE(exported.shown, 1);
    }

    // Rows the app reuses in another place, rows that come and go: a host that moves rows only in
    // its list and never on screen (GNOME Shell's tray) still shows the menu's order, because a
    // row it would move, and a row after one inserted, comes as a new entry; rows reach it under
    // their old ids where additions at the end and removals alone give the order.
    void rowsInTheMenusOrderOnAHostThatDrawsNoMoves_data() {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<bool>("keepsIds"); // every row that stays keeps its id
        const auto rows = [](const char* list) { return QString::fromLatin1(list).split(QLatin1Char(' ')); };
        QTest::newRow("rows added") << rows("A B C") << rows("A X B Y C Z") << false;
        QTest::newRow("rows added at the end") << rows("A B C") << rows("A B C X Y") << true;
        QTest::newRow("rows removed") << rows("A B C D") << rows("A D") << true;
        QTest::newRow("a row replaced") << rows("A B C D") << rows("A X C D") << false;
        QTest::newRow("a row removed, one added after the next")
            << rows("A B C D") << rows("A C X D") << false;
        QTest::newRow("the last row to the top") << rows("A B C More") << rows("More A B C") << false;
        QTest::newRow("networks reordered") << rows("Alpha Beta Gamma") << rows("Gamma Alpha Beta") << false;
        QTest::newRow("signed out, then in")
            << rows("Status Sign-In Settings Quit")
            << rows("Status Networks Alpha Beta Sign-Out Settings Quit") << false;
        QTest::newRow("everything new") << rows("A B") << rows("X Y Z") << true;
    }
    void rowsInTheMenusOrderOnAHostThatDrawsNoMoves() {
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        QFETCH(bool, keepsIds);
        QMenu menu;
        for (const QString& text : std::as_const(before)) {
            menu.addAction(text);
        }
        DBusMenuExporter exporter(menu);
        HostThatDrawsNoMoves host;
        const auto hostReads = [&] {
            DBusMenuLayoutItem root;
            exporter.GetLayout(0, -1, {}, root);
            return std::make_pair(host.draw(root), childIds(root));
        };
        const QList<int> idsBefore = hostReads().second;

        // As the app's renderer does: each row in its place, reusing the action of the same text.
        QHash<QString, QAction*> actions;
        for (QAction* action : menu.actions()) {
            actions.insert(action->text(), action);
        }
        for (qsizetype at = 0; at < after.size(); ++at) {
            QAction* action = actions.take(after[at]);
            if (!action) {
                action = new QAction(after[at], &menu);
            }
            const QList<QAction*> now = menu.actions();
            if (now.value(at) != action) {
                menu.insertAction(now.value(at), action);
            }
        }
        qDeleteAll(actions);
        const auto [shown, idsAfter] = hostReads();
        QCOMPARE(shown, after);

        int kept = 0;
        for (int id : idsAfter) {
            kept += idsBefore.contains(id) ? 1 : 0;
        }
        int stayed = 0;
        for (const QString& text : after) {
            stayed += before.contains(text) ? 1 : 0;
        }
        QCOMPARE(kept == stayed, keepsIds);
    }

    // A moved row with a submenu comes with its submenu's rows as new entries too.
    void aMovedSubmenuIsNew() {
        ExportedMenu exported;
        auto* submenu = exported.menu.addMenu(QStringLiteral("More"));
        submenu->addAction(QStringLiteral("Inner"));
        const DBusMenuLayoutItem before = exported.layout();
        exported.menu.insertAction(exported.menu.actions().first(), submenu->menuAction());
        const DBusMenuLayoutItem after = exported.layout();
        QCOMPARE(after.children.first().properties.value(QStringLiteral("label")).toString(),
                 QStringLiteral("More"));
        QVERIFY(!childIds(before).contains(after.children.first().id));
        QVERIFY(after.children.first().children.first().id != before.children.last().children.first().id);
    }

    // A host that reads the menu one level at a time (Plasma) is told of each submenu whose rows it
    // lacks as soon as it has read a layout with the submenu in it, and has the rows before it
    // opens the submenu: a new one, one that got a new id when the level above changed, and one
    // whose rows changed with the level above (one LayoutUpdated for both, at the root).
    void aHostThatReadsOneLevelAtATimeGetsEverySubmenusRows() {
        ExportedMenu exported(2s, {QStringLiteral("Faint")});
        QMenu* others = exported.menu.actions().last()->menu();
        const LayoutUpdates layouts;
        QVERIFY(layouts.listening);
        const auto submenuOf = [](const DBusMenuLayoutItem& root) { return root.children.last().id; };

        int submenu = submenuOf(hostReads(0, 1));
        QTRY_COMPARE_WITH_TIMEOUT(layouts.parents(), QList<int>{submenu}, desktopWaitMs);
        QVERIFY(!exported.exporter->hostUpToDate());
        QCOMPARE(labels(hostReads(submenu, 1)), QStringList{QStringLiteral("Faint")});
        QVERIFY(exported.exporter->hostUpToDate());

        // A scan that changes both levels: a network on top, another among the faint ones.
        exported.menu.insertAction(exported.menu.actions().first(),
                                   new QAction(QStringLiteral("Cafe"), &exported.menu));
        others->addAction(QStringLiteral("Distant"));
        QTRY_COMPARE_WITH_TIMEOUT(layouts.count(), 2, desktopWaitMs);
        QCOMPARE(layouts.parents().last(), 0);
        QVERIFY(!exported.exporter->hostUpToDate());
        submenu = submenuOf(hostReads(0, 1));
        QTRY_COMPARE_WITH_TIMEOUT(layouts.count(), 3, desktopWaitMs);
        QCOMPARE(layouts.parents().last(), submenu);
        QCOMPARE(labels(hostReads(submenu, 1)),
                 (QStringList{QStringLiteral("Faint"), QStringLiteral("Distant")}));
        QVERIFY(exported.exporter->hostUpToDate());

        // Told once: the root read again without it brings no second announcement.
        others->addAction(QStringLiteral("Far"));
        exported.menu.removeAction(exported.menu.actions().first());
        QTRY_COMPARE_WITH_TIMEOUT(layouts.count(), 4, desktopWaitMs);
        hostReads(0, 1);
        QTRY_COMPARE_WITH_TIMEOUT(layouts.count(), 5, desktopWaitMs);
        hostReads(0, 1);
        menuCall(QStringLiteral("GetProperty"), {0, QStringLiteral("children-display")});
        QCOMPARE(layouts.count(), 5);

        // A host that reads the whole menu at once is told nothing more.
        hostReads(0, -1);
        menuCall(QStringLiteral("GetProperty"), {0, QStringLiteral("children-display")});
        QCOMPARE(layouts.count(), 5);
        QVERIFY(exported.exporter->hostUpToDate());
    }

    // A submenu opened before its rows were read: the answer says its rows changed, and a
    // LayoutUpdated follows for the host that passes over the one after such an answer.
    void aSubmenuOpenedBeforeItsRowsWereReadIsToBeRead() {
        ExportedMenu exported(2s, {QStringLiteral("Faint")});
        const int submenu = hostReads(0, 1).children.last().id;
        const LayoutUpdates layouts;
        QVERIFY(layouts.listening);
        QDBusMessage reply = menuCall(QStringLiteral("AboutToShow"), {submenu});
        QCOMPARE(reply.arguments().value(0).toBool(), true);
        reply = menuCall(QStringLiteral("AboutToShowGroup"), {ids({submenu})});
        QCOMPARE(idsIn(reply.arguments().value(0)), QList<int>{submenu});
        QTRY_VERIFY_WITH_TIMEOUT(layouts.parents().contains(submenu), desktopWaitMs);

        hostReads(submenu, 1);
        reply = menuCall(QStringLiteral("AboutToShow"), {submenu});
        QCOMPARE(reply.arguments().value(0).toBool(), false);
    }

    // Another reader of the whole menu (a second tray, a dock, an inspection tool) reads it between
    // a scan and the opening of a host that reads one level at a time: that host is still told of
    // the scan's new submenu, and opens it with its rows.
    void aReaderOfTheWholeMenuLeavesTheHostItsSubmenusRows() {
        ExportedMenu exported;
        const QString inspectorName = QStringLiteral("inspector");
        const auto cleanup = qScopeGuard([&] { QDBusConnection::disconnectFromBus(inspectorName); });
        const QDBusConnection inspector = ownConnection(inspectorName);
        hostReads(0, 1);
        const LayoutUpdates layouts;
        QVERIFY(layouts.listening);

        QMenu* others = exported.menu.addMenu(QStringLiteral("Other Networks"));
        others->addAction(QStringLiteral("Faint"));
        QTRY_COMPARE(layouts.parents(), QList<int>{0});
        const DBusMenuLayoutItem whole = hostReads(0, -1, inspector);
        QCOMPARE(labels(whole.children.last()), QStringList{QStringLiteral("Faint")});

        const int submenu = hostReads(0, 1).children.last().id;
        QCOMPARE(submenu, whole.children.last().id);
        QTRY_COMPARE(layouts.parents(), (QList<int>{0, submenu}));
        QCOMPARE(menuCall(QStringLiteral("AboutToShow"), {submenu}).arguments().value(0).toBool(), true);
        QCOMPARE(labels(hostReads(submenu, 1)), QStringList{QStringLiteral("Faint")});
        QVERIFY(exported.exporter->hostUpToDate());
    }

    // Another reader of the menu (a second tray, an inspection tool) reads it after a label
    // changed, before the change is sent or while the host's open menu holds it: the host still
    // gets the label.
    void anotherReaderLeavesTheHostItsChangedLabel_data() {
        QTest::addColumn<bool>("menuOpen");
        QTest::newRow("read before the change is sent") << false;
        QTest::newRow("read while the host's menu is open") << true;
    }
    void anotherReaderLeavesTheHostItsChangedLabel() {
        QFETCH(bool, menuOpen);
        ExportedMenu exported(2s, {}, 1h);
        const int second = hostReads(0, -1).children.at(1).id;
        if (menuOpen) { // as Plasma opens it
            for (const QString& step : {QStringLiteral("AboutToShow"), QStringLiteral("opened")}) {
                QCOMPARE(send(step).type(), QDBusMessage::ReplyMessage);
            }
        }
        QSignalSpy updated(exported.exporter.get(), &DBusMenuExporter::ItemsPropertiesUpdated);
        exported.menu.actions().at(1)->setText(QStringLiteral("Changed"));
        exported.layout(); // the other reader, in this process: at once
        if (menuOpen) {
            QCOMPARE(send(QStringLiteral("closed")).type(), QDBusMessage::ReplyMessage);
        }
        QTRY_COMPARE_WITH_TIMEOUT(updated.size(), 1, desktopWaitMs);
        const auto rows = updated.first().at(0).value<QList<DBusMenuItemProperties>>();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().id, second);
        QCOMPARE(rows.first().properties.value(QStringLiteral("label")).toString(),
                 QStringLiteral("Changed"));
    }

    // Another reader's reads of the menu are its own: they do not pass for the host's (the host is
    // not up to date until it reads the menu itself), and rows reach the host in the order it shows
    // them from what it holds, not from what the other reader holds.
    void anotherReadersReadsAreNotTheHosts() {
        ExportedMenu exported;
        const LayoutUpdates layouts;
        QVERIFY(layouts.listening);
        HostThatDrawsNoMoves host;
        QCOMPARE(host.draw(hostReads(0, -1)),
                 (QStringList{QStringLiteral("First"), QStringLiteral("Second"), QStringLiteral("Third")}));

        exported.menu.addAction(QStringLiteral("Fourth"));
        QTRY_COMPARE_WITH_TIMEOUT(layouts.count(), 1, desktopWaitMs);
        exported.layout();
        QVERIFY(!exported.exporter->hostUpToDate());
        exported.menu.removeAction(exported.menu.actions().at(1));
        QTRY_COMPARE_WITH_TIMEOUT(layouts.count(), 2, desktopWaitMs);
        exported.layout();
        QCOMPARE(host.draw(hostReads(0, -1)),
                 (QStringList{QStringLiteral("First"), QStringLiteral("Third"), QStringLiteral("Fourth")}));
    }

    // Readers that read the menu and leave the bus are forgotten: only the host's reads stay kept.
    void aReaderThatLeavesTheBusIsForgotten() {
        ExportedMenu exported(2s, {QStringLiteral("Faint")});
        hostReads(0, 1);
        for (int i = 0; i < 5; ++i) {
            const QString name = QStringLiteral("passing reader %1").arg(i);
            hostReads(0, i % 2 == 0 ? -1 : 1, ownConnection(name));
            QDBusConnection::disconnectFromBus(name);
        }
        QTRY_COMPARE(exported.exporter->readersKept(), 1);
    }

    // The item has no Activate: a host that calls it gets the unknown-method error, on which
    // hosts open the exported menu, and the app opens no menu of its own. The descriptions that
    // hosts read are there.
    void activateIsUnknown() {
        QMenu menu;
        StatusNotifierItem item(menu);
        int requested = 0;
        connect(&item, &StatusNotifierItem::menuRequested, this, [&requested] { ++requested; });
        const QDBusMessage reply =
            hostCall(StatusNotifierItem::objectPath, itemInterface, QStringLiteral("Activate"), {10, 10});
        QCOMPARE(reply.errorName(), QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"));
        QTest::qWait(0);
        QCOMPARE(requested, 0);
        QVERIFY(!menu.isVisible());
        for (const QString& property :
             {QStringLiteral("IconAccessibleDesc"), QStringLiteral("AttentionAccessibleDesc")}) {
            const QDBusMessage value =
                hostCall(StatusNotifierItem::objectPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                         QStringLiteral("Get"), {itemInterface, property});
            QVERIFY2(value.type() == QDBusMessage::ReplyMessage, qPrintable(property + value.errorMessage()));
            QVERIFY(!value.arguments().value(0).value<QDBusVariant>().variant().toString().isEmpty());
        }
    }

    // A watcher that refused the item, then gets a host: the item registers again, and counts the
    // host only once it is registered; while refused, it has no host (the app keeps its own icon).
    void aRefusedItemRegistersWhenAHostComes() {
        QDBusConnection watcherBus = ownConnection(QStringLiteral("watcher"));
        QObject root;
        auto* watcher = new FakeStatusNotifierWatcher(&root, watcherBus);
        watcher->host = false;
        watcher->refuse = true;
        QVERIFY(watcherBus.registerObject(QStringLiteral("/StatusNotifierWatcher"), &root));
        QVERIFY(watcherBus.registerService(watcherService));

        QMenu menu;
        StatusNotifierItem item(menu);
        QSignalSpy host(&item, &StatusNotifierItem::hostAvailableChanged);
        QTRY_COMPARE_WITH_TIMEOUT(host.count(), 1, desktopWaitMs);
        QCOMPARE(host.last().value(0).toBool(), false);

        watcher->host = true;
        emit watcher->StatusNotifierHostRegistered();
        QTRY_COMPARE_WITH_TIMEOUT(watcher->attempts, 2, desktopWaitMs); // refused again: still in no tray

        watcher->refuse = false;
        emit watcher->StatusNotifierHostRegistered();
        QTRY_COMPARE_WITH_TIMEOUT(watcher->registered.size(), 1, desktopWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(item.hostAvailable(), std::optional<bool>(true), desktopWaitMs);
        QCOMPARE(host.count(), 2); // never a host while refused

        watcherBus.unregisterService(watcherService);
        watcherBus.unregisterObject(QStringLiteral("/StatusNotifierWatcher"));
        QTRY_COMPARE_WITH_TIMEOUT(item.hostAvailable(), std::optional<bool>(false), desktopWaitMs);
    }

    // A host that tells its opening and closing (Plasma, GNOME Shell), replaced in the session by
    // one that tells no closing (xfce4-panel), with a watcher of its own or beside the same one: the
    // second gets rows that come while its menu is open at once, as if it had been the first.
    void aNewHostStartsFresh_data() {
        QTest::addColumn<bool>("newWatcher");
        QTest::newRow("the watcher's owner changes") << true;
        QTest::newRow("the watcher's host changes") << false;
    }
    void aNewHostStartsFresh() {
        QFETCH(bool, newWatcher);
        QObject first;
        QObject second;
        QDBusConnection firstBus = ownConnection(QStringLiteral("first watcher"));
        QDBusConnection secondBus = ownConnection(QStringLiteral("second watcher"));
        auto* watcher = new FakeStatusNotifierWatcher(&first, firstBus);
        QVERIFY(firstBus.registerObject(QStringLiteral("/StatusNotifierWatcher"), &first));
        QVERIFY(firstBus.registerService(watcherService));
        const auto cleanup = qScopeGuard([&] {
            for (QDBusConnection bus : {firstBus, secondBus}) {
                bus.unregisterService(watcherService);
                bus.unregisterObject(QStringLiteral("/StatusNotifierWatcher"));
            }
        });

        QMenu menu;
        menu.addAction(QStringLiteral("First"));
        StatusNotifierItem item(menu);
        QTRY_COMPARE_WITH_TIMEOUT(item.hostAvailable(), std::optional<bool>(true), desktopWaitMs);
        DBusMenuExporter* exporter = exporterOnTheBus();
        QVERIFY(exporter);
        hostReads(0, -1);
        // "opened" first (as GNOME Shell tells it): told after the answer, it could come after the
        // first check of the pointer, which no host holds here.
        for (const QString& step : {QStringLiteral("opened"), QStringLiteral("AboutToShow")}) {
            QCOMPARE(send(step).type(), QDBusMessage::ReplyMessage);
        }
        QVERIFY(exporter->holdsChanges());

        if (newWatcher) {
            firstBus.unregisterService(watcherService);
            auto* next = new FakeStatusNotifierWatcher(&second, secondBus);
            QVERIFY(secondBus.registerObject(QStringLiteral("/StatusNotifierWatcher"), &second));
            QVERIFY(secondBus.registerService(watcherService));
            QTRY_COMPARE_WITH_TIMEOUT(next->registered.size(), 1, desktopWaitMs);
        } else {
            emit watcher->StatusNotifierHostRegistered();
        }
        QTRY_VERIFY_WITH_TIMEOUT(!exporter->holdsChanges(), desktopWaitMs);

        const LayoutUpdates layouts;
        QVERIFY(layouts.listening);
        hostReads(0, -1);
        QCOMPARE(send(QStringLiteral("AboutToShowGroup")).type(), QDBusMessage::ReplyMessage);
        menu.addAction(QStringLiteral("Late"));
        QTRY_COMPARE_WITH_TIMEOUT(layouts.count(), 1, desktopWaitMs);
        QVERIFY(!exporter->holdsChanges());
        QCOMPARE(labels(hostReads(0, -1)), (QStringList{QStringLiteral("First"), QStringLiteral("Late")}));
    }
};

int main(int argc, char* argv[]) {
    TestEnvironment environment;
    QApplication app(argc, argv);
    registerDBusTrayTypes();
    TestTrayProtocol test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_trayprotocol.moc"
