// What a screen reader reads of the kit's Qt Quick controls: a disabled button (or one in a
// disabled container) says disabled, a password field keeps its label's name and never gives its
// typed text, and a sheet or an alert is named by its title.
#include "UiEngine.h"

#include "TestEnvironment.h"

#include <QAccessible>
#include <QApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(YorvPlugin)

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
    }

    void sheetsAreNamedByTheirTitles() {
        auto* content = window->findChild<QQuickItem*>(QStringLiteral("sheetContent"));
        QAccessibleInterface* sheet = QAccessible::queryAccessibleInterface(content->parentItem());
        QVERIFY(sheet);
        QCOMPARE(sheet->role(), QAccessible::Dialog);
        QCOMPARE(sheet->text(QAccessible::Name), QStringLiteral("Known Networks"));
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
