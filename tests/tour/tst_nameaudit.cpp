// The tour's name audit: a control or dialog a screen reader cannot name is found (a symbol-only
// button, a field without a label, a sheet without a title, a password field whose name Qt Quick
// hides), one with a name, a label or text is not, nor a hidden one; so are two controls of one
// window or dialog with one name, a combo box named by its value, a field that says its name again
// as its description, and a control whose accessible
// state says enabled while it is disabled; and a row the keyboard lands on (of the kit's keyboard
// list, of a list view or table view that is a Tab stop) without a list item's or table row's
// role or without a name is found, a row with both is not, nor a hidden one or one of a list the
// keyboard skips.
#include "NameAudit.h"

#include "TestEnvironment.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QtTest>

namespace {
// The findings that mention `what` (a type or object name).
QStringList about(const QStringList& found, const QString& what) {
    return found.filter(what);
}
} // namespace

class TestNameAudit : public QObject {
    Q_OBJECT

private slots:
    void widgets() {
        QWidget window;
        window.setWindowTitle(QStringLiteral("Join"));
        auto* form = new QFormLayout(&window);
        auto* symbolOnly = new QPushButton(&window);
        symbolOnly->setObjectName(QStringLiteral("symbolOnly"));
        symbolOnly->setIcon(QIcon::fromTheme(QStringLiteral("edit-clear")));
        auto* named = new QPushButton(&window);
        named->setAccessibleName(QStringLiteral("Clear"));
        auto* bare = new QLineEdit(&window);
        bare->setObjectName(QStringLiteral("bare"));
        auto* hidden = new QPushButton(&window);
        auto* disabled = new QPushButton(QStringLiteral("Join"), &window);
        disabled->setEnabled(false); // a widget says so itself
        auto* security = new QComboBox(&window);
        security->setObjectName(QStringLiteral("security"));
        security->addItems({QStringLiteral("WPA2/WPA3"), QStringLiteral("None")});
        auto* again = new QPushButton(QStringLiteral("Connect"), &window);
        again->setObjectName(QStringLiteral("connectAgain"));
        form->addRow(symbolOnly);
        form->addRow(named);
        form->addRow(new QPushButton(QStringLiteral("Connect"), &window));
        form->addRow(again);
        form->addRow(QStringLiteral("Network name:"), new QLineEdit(&window));
        form->addRow(QStringLiteral("Security:"), security);
        form->addRow(bare);
        form->addRow(disabled);
        form->addRow(hidden);
        hidden->hide();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        const QStringList found = NameAudit::findings(window);
        QCOMPARE(found.size(), 4);
        for (const char* nameless :
             {"button QPushButton \"symbolOnly\" at ", "text field QLineEdit \"bare\" at "}) {
            const QStringList lines = about(found, QString::fromLatin1(nameless));
            QCOMPARE(lines.size(), 1);
            QVERIFY2(lines[0].endsWith(QStringLiteral(" has no accessible name")), qPrintable(lines[0]));
        }
        const QStringList byValue = about(found, QStringLiteral("combo box QComboBox \"security\" at "));
        QCOMPARE(byValue.size(), 1);
        QVERIFY2(
            byValue[0].endsWith(QStringLiteral(" is named by its value \"WPA2/WPA3\", not by its label")),
            qPrintable(byValue[0]));
        const QStringList connect =
            about(found, QStringLiteral("2 controls share the name \"Connect\": button QPushButton"));
        QCOMPARE(connect.size(), 1);
        QVERIFY2(connect[0].contains(QStringLiteral("\"connectAgain\"")), qPrintable(connect[0]));
    }

    // Qt Quick gives its controls to the accessibility interfaces once a screen reader listens:
    // the scene is made, then accessibility turned on, as when a screen reader starts. (Without a
    // screen reader at their making, controls take no names from their texts: each is named here.)
    void quick() {
        QQmlApplicationEngine engine;
        engine.loadData(R"(
import QtQuick
import QtQuick.Controls
ApplicationWindow {
    width: 400; height: 500; visible: true; title: "Settings"
    Column {
        Button { objectName: "forget"; Accessible.name: "Forget"; enabled: false }
        Button { objectName: "connect"; Accessible.name: "Connect" }
        Repeater {
            model: ["198.51.100.66", "198.51.100.67"]
            Button { required property string modelData; objectName: "details"; Accessible.name: "Details" }
        }
        Repeater {
            model: ["198.51.100.68", "198.51.100.69"]
            Button { required property string modelData; objectName: "namedDetails"; Accessible.name: "Details of " + modelData }
        }
        TextField { objectName: "password"; Accessible.name: "Password"; echoMode: TextInput.Password }
        TextField { objectName: "networkName"; Accessible.name: "Network Name"; placeholderText: "Home" }
        TextField { objectName: "email"; Accessible.name: "E-mail Address"; placeholderText: "E-mail Address" }
        Button { objectName: "hiddenAndDisabled"; visible: false; enabled: false }
    }
    Popup {
        id: sheet
        objectName: "sheet"
        x: 200; width: 150; height: 90
        Button { objectName: "sheetConnect"; Accessible.name: "Connect" } // a dialog of its own: not a duplicate
        Component.onCompleted: open()
    }
    Popup {
        id: namedSheet
        x: 200; y: 200; width: 150; height: 100
        Binding { target: namedSheet.contentItem.parent.Accessible; property: "name"; value: "Known Networks" }
        Component.onCompleted: open()
    }
    Popup { objectName: "closedSheet"; width: 10; height: 10 }
})");
        QCOMPARE(engine.rootObjects().size(), 1);
        auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().first());
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QAccessible::setActive(true);
        // Opened: the popups' items are on the window.
        QTRY_VERIFY(window->findChild<QObject*>(QStringLiteral("sheet"))->property("opened").toBool());

        const QStringList found = NameAudit::findings(*window);
        QCOMPARE(about(found, QStringLiteral("QQuickPopupItem")).size(), 1);
        QVERIFY2(about(found, QStringLiteral("(150x90) has no accessible name")).size() == 1,
                 qPrintable(found.join(QLatin1Char('\n'))));
        const QStringList password = about(found, QStringLiteral("\"password\""));
        QCOMPARE(password.size(), 1);
        QVERIFY2(password[0].startsWith(QStringLiteral("text field ")) &&
                     password[0].endsWith(QStringLiteral(" has no accessible name")),
                 qPrintable(password[0]));
        const QStringList forget = about(found, QStringLiteral("\"forget\""));
        QCOMPARE(forget.size(), 1);
        QVERIFY2(forget[0].endsWith(QStringLiteral(" is disabled but says enabled")), qPrintable(forget[0]));
        const QStringList details = about(found, QStringLiteral("share the name"));
        QCOMPARE(details.size(), 1);
        QVERIFY2(details[0].startsWith(QStringLiteral("2 controls share the name \"Details\": button ")),
                 qPrintable(details[0]));
        const QStringList email = about(found, QStringLiteral("\"email\""));
        QCOMPARE(email.size(), 1);
        QVERIFY2(email[0].startsWith(QStringLiteral("text field ")) &&
                     email[0].endsWith(
                         QStringLiteral(" says its name \"E-mail Address\" again as its description")),
                 qPrintable(email[0]));
        QCOMPARE(found.size(), 5);
        QAccessible::setActive(false);
    }

    void rows() {
        QQmlApplicationEngine engine;
        engine.loadData(R"(
import QtQuick
Window {
    width: 400; height: 400; visible: true; title: "Settings"
    Column {
        Item {
            width: 200; height: 30; Accessible.role: Accessible.List; Accessible.name: "Interfaces"
            activeFocusOnTab: true
        }
        Rectangle { objectName: "told"; readonly property bool keyboardRow: true; width: 200; height: 20
                    Accessible.role: Accessible.ListItem; Accessible.name: "Wi-Fi, Connected" }
        Rectangle { objectName: "roleless"; readonly property bool keyboardRow: true; width: 200; height: 20 }
        Rectangle { objectName: "nameless"; readonly property bool keyboardRow: true; width: 200; height: 20
                    Accessible.role: Accessible.ListItem }
        Rectangle { objectName: "asButton"; readonly property bool keyboardRow: true; width: 200; height: 20
                    Accessible.role: Accessible.Button; Accessible.name: "Ethernet" }
        Rectangle { objectName: "hidden"; readonly property bool keyboardRow: true; visible: false }
        ListView {
            width: 200; height: 60; activeFocusOnTab: true; model: ["198.51.100.7", "198.51.100.8"]
            Accessible.role: Accessible.Table; Accessible.name: "Blocked addresses"
            delegate: Rectangle {
                required property string modelData
                objectName: modelData === "198.51.100.7" ? "toldLine" : "namelessLine"
                width: 200; height: 20
                Accessible.role: Accessible.Row
                Accessible.name: modelData === "198.51.100.7" ? modelData : ""
            }
        }
        TableView {
            width: 200; height: 40; activeFocusOnTab: true; model: 2
            delegate: Rectangle { objectName: "bareCell"; implicitWidth: 200; implicitHeight: 20 }
        }
        TableView {
            width: 200; height: 20; activeFocusOnTab: true; model: 1
            delegate: Rectangle {
                implicitWidth: 100; implicitHeight: 20
                Item {
                    objectName: "toldCellLine"; readonly property bool keyboardRow: true; width: 200; height: 20
                    Accessible.role: Accessible.Row; Accessible.name: "Workstation, Linux 6.1"
                }
            }
        }
        ListView {
            objectName: "notAStop"
            width: 200; height: 40; model: 2
            delegate: Rectangle { objectName: "skipped"; width: 200; height: 20 }
        }
    }
})");
        QCOMPARE(engine.rootObjects().size(), 1);
        auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().first());
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QAccessible::setActive(true);

        const QStringList found = NameAudit::findings(*window);
        const auto only = [&found](const QString& objectName) {
            const QStringList lines = about(found, QLatin1Char('"') + objectName + QLatin1Char('"'));
            return lines.size() == 1 ? lines.first() : lines.join(QLatin1Char('\n'));
        };
        QVERIFY(only(QStringLiteral("roleless")).endsWith(QStringLiteral(" has no accessible role")));
        QVERIFY(only(QStringLiteral("nameless")).endsWith(QStringLiteral(" has no accessible name")));
        QVERIFY2(
            only(QStringLiteral("asButton")).contains(QStringLiteral("not a list item's or a table row's")),
            qPrintable(found.join(QLatin1Char('\n'))));
        QVERIFY2(only(QStringLiteral("namelessLine")).endsWith(QStringLiteral(" has no accessible name")),
                 qPrintable(found.join(QLatin1Char('\n'))));
        QVERIFY(only(QStringLiteral("roleless")).contains(QStringLiteral("\"roleless\" at 0,50 (200x20)")));
        // A table's rows, by their first cells: the bare cells are found, the told line is not.
        const QStringList bareCells = about(found, QStringLiteral("\"bareCell\""));
        QCOMPARE(bareCells.size(), 2);
        QVERIFY2(bareCells.first().endsWith(QStringLiteral(" has no accessible role")),
                 qPrintable(bareCells.first()));
        QCOMPARE(found.size(), 6);
        QAccessible::setActive(false);
    }
};

ORBEL_TEST_MAIN_WITH(QApplication, TestNameAudit)
#include "tst_nameaudit.moc"
