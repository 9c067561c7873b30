// The tour's finder of the open menu's rows: the middle of the row named, read through the
// accessibility interface (a name from outside without its direction isolates), and a clear line
// when there is no menu or no such row.

#include "MenuRows.h"

#include "TestEnvironment.h"

#include <QApplication>
#include <QMenu>
#include <QWidgetAction>
#include <QtTest>

class TestMenuRows : public QObject {
    Q_OBJECT

private slots:
    void findsTheRowNamed() {
        QCOMPARE(MenuRows::locate(QStringLiteral("Settings\\.\\.\\.")), QByteArray("no open menu\n"));

        QMenu menu;
        menu.addAction(QStringLiteral("Threat Protection\nEvery computer protected"));
        menu.addSeparator();
        menu.addAction(QStringLiteral("Settings..."));
        menu.addAction(QStringLiteral("Quit && Leave"));
        menu.addAction(QStringLiteral("\u2068<b>x</b>\u2069"));
        menu.popup(QPoint(40, 30));
        QVERIFY(QTest::qWaitForWindowExposed(&menu));

        struct Case {
            QString pattern;
            QAction* row;
        };
        const QList<QAction*> actions = menu.actions();
        for (const Case& wanted : {Case{QStringLiteral("Threat Protection"), actions[0]},
                                   Case{QStringLiteral("Settings\\.\\.\\."), actions[2]},
                                   Case{QStringLiteral("Quit & Leave"), actions[3]},
                                   Case{QStringLiteral("<b>x</b>"), actions[4]}}) {
            const QList<QByteArray> point = MenuRows::locate(wanted.pattern).trimmed().split(' ');
            QCOMPARE(point.size(), 2);
            const QPoint global(point[0].toInt(), point[1].toInt());
            QCOMPARE(menu.actionAt(menu.mapFromGlobal(global)), wanted.row);
        }
        // A pattern matches the whole first line, not a part of it.
        QCOMPARE(
            MenuRows::locate(QStringLiteral("Settings")),
            QByteArray("no row Settings (rows: Threat Protection, , Settings..., Quit & Leave, <b>x</b>)\n"));
    }
};

ORBEL_TEST_MAIN_WITH(QApplication, TestMenuRows)

#include "tst_menurows.moc"
