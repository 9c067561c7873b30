// What a screen reader reads of the kit's Qt Quick controls: a disabled button (or one in a
// disabled container) says disabled, and each change of it is told; a password field keeps its
// label's name and never gives its typed text; a field named by its placeholder does not say it
// again as its description; a sheet or an alert is named by its title, and the keyboard list's
// current row is told as the focused list item (again only when its words change, also when a
// refresh makes it anew).
#include "UiEngine.h"

#include "TestEnvironment.h"

#include <QAccessible>
#include <QApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>
// Turns the platform's accessibility on as a screen reader's bridge does (events are sent only then).
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

Q_IMPORT_QML_PLUGIN(YorvPlugin)

namespace {
// What a screen reader was told: each event's kind and the object's name; and the objects told
// as focused that said they were not as they were told.
QList<QPair<QAccessible::Event, QString>> told;
QStringList toldUnfocused;

void record(QAccessibleEvent* event) {
    const QString name = event->object() ? event->object()->objectName() : QString();
    told.append({event->type(), name});
    if (event->type() == QAccessible::Focus && event->accessibleInterface() &&
        !event->accessibleInterface()->state().focused) {
        toldUnfocused.append(name);
    }
}

int toldCount(QAccessible::Event kind, const QString& objectName) {
    return int(std::count(told.cbegin(), told.cend(), QPair(kind, objectName)));
}

// The objects whose availability (enabled) was told as changed, in order.
QStringList availabilityTold;

void recordAvailability(QAccessibleEvent* event) {
    record(event);
    if (event->type() == QAccessible::StateChanged &&
        static_cast<QAccessibleStateChangeEvent*>(event)->changedStates().disabled && event->object()) {
        availabilityTold.append(event->object()->objectName());
    }
}

// While it lives, a screen reader listens: what it is told is recorded, and the platform's
// accessibility is on, as the bus's bridge turns it.
class Listening {
public:
    Listening()
        : platform_(QGuiApplicationPrivate::platformIntegration()->accessibility()) {
        told.clear();
        availabilityTold.clear();
        QAccessible::installUpdateHandler(recordAvailability);
        platform_->setActive(true);
    }
    ~Listening() {
        QAccessible::installUpdateHandler(nullptr);
        platform_->setActive(false);
    }
    Listening(const Listening&) = delete;
    Listening& operator=(const Listening&) = delete;

private:
    QPlatformAccessibility* platform_;
};
} // namespace

class TestQuickAccessibility : public QObject {
    Q_OBJECT

    QQmlApplicationEngine engine;
    QQuickWindow* window = nullptr;

    QAccessibleInterface* accessible(const char* objectName) {
        auto* object = window->findChild<QObject*>(QString::fromLatin1(objectName));
        return object ? QAccessible::queryAccessibleInterface(object) : nullptr;
    }

private slots:
    // The scene is made, then a screen reader starts listening (accessibility turned on).
    void initTestCase() {
        UiEngine::configure(engine);
        engine.loadData(R"(
import QtQuick
import QtQuick.Controls
import Yorv
ApplicationWindow {
    width: 400; height: 400; visible: true; title: "Settings"
    Column {
        YorvButton { objectName: "connect"; title: "Connect"; disabled: true }
        YorvButton { objectName: "cancel"; title: "Cancel" }
        Item {
            objectName: "container"
            enabled: false
            width: 100; height: 30
            YorvButton { objectName: "inDisabled"; title: "Forget" }
        }
        YorvTextFieldStyle {
            objectName: "password"; accessibleName: "Password"; placeholderText: "Minimum 8 characters"
            echoMode: TextInput.Password; text: "secret-1"
        }
        YorvTextFieldStyle { objectName: "name"; placeholderText: "Network Name" }
    }
    Item {
        objectName: "rowScene"
        x: 200; y: 150; width: 200; height: 100
        function refresh(index, strength) {
            const name = networks.get(index).name;
            networks.remove(index);
            networks.insert(index, { name: name, strength: strength });
        }
        function setStrength(index, strength) { networks.setProperty(index, "strength", strength); }
        Column {
            id: rows
            Repeater {
                model: ListModel {
                    id: networks
                    ListElement { name: "Home"; strength: "Good" }
                    ListElement { name: "Cafe"; strength: "Weak" }
                    ListElement { name: "Attic"; strength: "Weak" }
                }
                Rectangle {
                    required property string name
                    required property string strength
                    readonly property bool keyboardRow: true
                    objectName: "row:" + name
                    enabled: name !== "Attic"
                    width: 200; height: 30
                    Accessible.role: Accessible.ListItem
                    Accessible.name: name + ", " + strength
                }
            }
        }
        YorvKeyboardList { objectName: "rowKeys"; anchors.fill: rows; rowsRoot: rows; Accessible.name: "Networks" }
    }
    // A list view as the protection window's table: one Tab stop handing the focus to its current row.
    YorvKeyboardListView {
        objectName: "tableRows"
        y: 250; width: 200; height: 100
        model: ["198.51.100.10", "198.51.100.11", "198.51.100.12"]
        Accessible.role: Accessible.Table
        Accessible.name: "Blocked addresses"
        delegate: Rectangle {
            required property string modelData
            objectName: "address:" + modelData
            width: 200; height: 25
            Accessible.role: Accessible.Row
            Accessible.name: modelData
        }
    }
    Popup {
        id: sheet
        x: 200; width: 150; height: 100
        contentItem: Item { objectName: "sheetContent" }
        PopupName { popup: sheet; name: "Known Networks" }
        Component.onCompleted: open()
    }
})");
        QCOMPARE(engine.rootObjects().size(), 1);
        window = qobject_cast<QQuickWindow*>(engine.rootObjects().first());
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QAccessible::setActive(true);
        QTRY_VERIFY(window->findChild<QQuickItem*>(QStringLiteral("sheetContent"))->isVisible());
    }

    void disabledControlsSayDisabled_data() {
        QTest::addColumn<QByteArray>("objectName");
        QTest::addColumn<bool>("disabled");
        QTest::newRow("disabled button") << QByteArray("connect") << true;
        QTest::newRow("enabled button") << QByteArray("cancel") << false;
        QTest::newRow("button in a disabled container") << QByteArray("inDisabled") << true;
    }
    void disabledControlsSayDisabled() {
        QFETCH(QByteArray, objectName);
        QFETCH(bool, disabled);
        QAccessibleInterface* button = accessible(objectName.constData());
        QVERIFY(button);
        QCOMPARE(bool(button->state().disabled), disabled);
    }

    // Each change is told as it happens (a screen reader keeps the states it read): the control's
    // own and its container's, both ways; the state then read says it.
    void availabilityChangesAreTold() {
        QVERIFY(QGuiApplicationPrivate::platformIntegration()->accessibility());
        Listening listening;
        auto* container = window->findChild<QQuickItem*>(QStringLiteral("container"));
        auto* connect = window->findChild<QQuickItem*>(QStringLiteral("connect"));
        QAccessibleInterface* connectButton = accessible("connect");
        QAccessibleInterface* forgetButton = accessible("inDisabled");
        connect->setProperty("disabled", false);
        QCOMPARE(availabilityTold, QStringList{QStringLiteral("connect")});
        QVERIFY(!connectButton->state().disabled);
        container->setEnabled(true);
        QVERIFY2(availabilityTold.contains(QStringLiteral("inDisabled")),
                 qPrintable(availabilityTold.join(u',')));
        QVERIFY(!forgetButton->state().disabled);
        availabilityTold.clear();
        connect->setProperty("disabled", true);
        container->setEnabled(false);
        QCOMPARE(availabilityTold.count(QStringLiteral("connect")), 1);
        QCOMPARE(availabilityTold.count(QStringLiteral("inDisabled")), 1);
        QVERIFY(connectButton->state().disabled && forgetButton->state().disabled);
    }

    void fieldsKeepTheirNames() {
        QAccessibleInterface* password = accessible("password");
        QVERIFY(password);
        QVERIFY(password->state().passwordEdit);
        QCOMPARE(password->text(QAccessible::Name), QStringLiteral("Password"));
        // What is drawn, never the typed text (Qt gave it as the value).
        QCOMPARE(password->text(QAccessible::Value).size(), 8);
        QVERIFY(!password->text(QAccessible::Value).contains(QStringLiteral("secret")));
        QAccessibleTextInterface* text = password->textInterface();
        QVERIFY(text);
        QVERIFY(!text->text(0, text->characterCount()).contains(QStringLiteral("secret")));
        QCOMPARE(accessible("name")->text(QAccessible::Name), QStringLiteral("Network Name"));
        // Named by its placeholder: said once, not again as its description; a placeholder other
        // than the name stays the description.
        QCOMPARE(accessible("name")->text(QAccessible::Description), QString());
        QCOMPARE(password->text(QAccessible::Description), QStringLiteral("Minimum 8 characters"));
    }

    void sheetsAreNamedByTheirTitles() {
        auto* content = window->findChild<QQuickItem*>(QStringLiteral("sheetContent"));
        QAccessibleInterface* sheet = QAccessible::queryAccessibleInterface(content->parentItem());
        QVERIFY(sheet);
        QCOMPARE(sheet->role(), QAccessible::Dialog);
        QCOMPARE(sheet->text(QAccessible::Name), QStringLiteral("Known Networks"));
    }

    void keyboardRowsAreToldAsTheyAreReached() {
        QVERIFY(QGuiApplicationPrivate::platformIntegration()->accessibility());
        Listening listening;
        auto* scene = window->findChild<QQuickItem*>(QStringLiteral("rowScene"));
        auto* keys = window->findChild<QQuickItem*>(QStringLiteral("rowKeys"));
        // The rows are the Repeater's (not found by name from the window): the list's current one.
        const auto currentRow = [keys] { return keys->property("currentRow").value<QQuickItem*>(); };
        const auto current = [&currentRow] { return QAccessible::queryAccessibleInterface(currentRow()); };
        window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(window));
        keys->forceActiveFocus();
        // The list, then its current row.
        QTRY_COMPARE(toldCount(QAccessible::Focus, QStringLiteral("row:Home")), 1);
        const qsizetype list = told.indexOf(QPair(QAccessible::Focus, QStringLiteral("rowKeys")));
        QVERIFY(list >= 0 && list < told.indexOf(QPair(QAccessible::Focus, QStringLiteral("row:Home"))));
        QAccessibleInterface* home = current();
        QCOMPARE(home->role(), QAccessible::ListItem);
        QCOMPARE(home->text(QAccessible::Name), QStringLiteral("Home, Good"));
        QVERIFY(home->state().focused);

        QTest::keyClick(window, Qt::Key_Down);
        QTRY_COMPARE(toldCount(QAccessible::Focus, QStringLiteral("row:Cafe")), 1);
        QVERIFY(!home->state().focused);
        QCOMPARE(current()->text(QAccessible::Name), QStringLiteral("Cafe, Weak"));
        QVERIFY(current()->state().focused);

        // Its words change while it is current (a scan): told as its new name, not as a new focus.
        told.clear();
        QMetaObject::invokeMethod(scene, "setStrength", Q_ARG(QVariant, 1),
                                  Q_ARG(QVariant, QStringLiteral("Good")));
        QCOMPARE(toldCount(QAccessible::NameChanged, QStringLiteral("row:Cafe")), 1);
        // Made anew with the same words (its model refreshed): the current row again, not told.
        QQuickItem* before = currentRow();
        QMetaObject::invokeMethod(scene, "refresh", Q_ARG(QVariant, 1),
                                  Q_ARG(QVariant, QStringLiteral("Good")));
        QTRY_VERIFY(currentRow() && currentRow() != before);
        QCOMPARE(currentRow()->objectName(), QStringLiteral("row:Cafe"));
        QVERIFY(current()->state().focused);
        QCoreApplication::processEvents();
        QCOMPARE(toldCount(QAccessible::Focus, QStringLiteral("row:Cafe")), 0);
        // Made anew with other words: told again.
        QMetaObject::invokeMethod(scene, "refresh", Q_ARG(QVariant, 1),
                                  Q_ARG(QVariant, QStringLiteral("Weak")));
        QTRY_COMPARE(toldCount(QAccessible::Focus, QStringLiteral("row:Cafe")), 1);

        // A disabled row is told as one.
        QTest::keyClick(window, Qt::Key_Down);
        QTRY_COMPARE(toldCount(QAccessible::Focus, QStringLiteral("row:Attic")), 1);
        QVERIFY(current()->state().disabled);
    }

    // A list view hands the focus to its current row, which Qt tells itself as it takes it: each
    // key tells the row it reaches once, and the row says it is focused as it is told.
    void rowsHoldingTheFocusAreToldOnceAsFocused() {
        told.clear();
        toldUnfocused.clear();
        QAccessible::installUpdateHandler(record);
        QPlatformAccessibility* platform = QGuiApplicationPrivate::platformIntegration()->accessibility();
        QVERIFY(platform);
        platform->setActive(true);
        window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(window));
        auto* table = window->findChild<QQuickItem*>(QStringLiteral("tableRows"));
        QVERIFY(table);
        table->forceActiveFocus(Qt::TabFocusReason);
        for (const QString& address : {QStringLiteral("198.51.100.10"), QStringLiteral("198.51.100.11"),
                                       QStringLiteral("198.51.100.12")}) {
            if (address != QStringLiteral("198.51.100.10")) {
                QTest::keyClick(window, Qt::Key_Down);
            }
            const QString row = QStringLiteral("address:") + address;
            QTRY_VERIFY(toldCount(QAccessible::Focus, row) > 0);
            QCoreApplication::processEvents(); // what is told after the key
            QCOMPARE(toldCount(QAccessible::Focus, row), 1);
            QVERIFY2(
                toldUnfocused.isEmpty(),
                qPrintable(QStringLiteral("told as focused, saying unfocused: ") + toldUnfocused.join(u' ')));
            QAccessibleInterface* current =
                QAccessible::queryAccessibleInterface(table->window()->activeFocusItem());
            QVERIFY(current && current->state().focused);
        }
        QAccessible::installUpdateHandler(nullptr);
        platform->setActive(false);
    }

    void cleanupTestCase() { QAccessible::setActive(false); }
};

int main(int argc, char** argv) {
    TestEnvironment environment;
    QApplication app(argc, argv);
    TestQuickAccessibility test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_quickaccessibility.moc"
