// Windows (one per kind, reused or released on close, centred; a placeholder without content) and the alerts:
// button order, Return and Escape, plain text, the answer from the clicked button, no nested event loop, in
// front of the windows and blocking them, one of a title at a time, a question's icon for a confirmation.

#include "WindowManager.h"

#include "ControlPalette.h"
#include "ShellFakes.h"
#include "TestEnvironment.h"
#include "UiEngine.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QtTest>

namespace {
QList<QMessageBox*> openAlerts() {
    QList<QMessageBox*> boxes;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) {
            boxes << box;
        }
    }
    return boxes;
}

QMessageBox* openAlert() {
    return openAlerts().value(0);
}

QPushButton* buttonTitled(QMessageBox* box, const QString& title) {
    for (QAbstractButton* button : box->buttons()) {
        if (button->text() == title) {
            return qobject_cast<QPushButton*>(button);
        }
    }
    return nullptr;
}

// Content that notes, as it goes, whether its window was still shown.
class EndWatch : public QQuickItem {
public:
    EndWatch(QList<bool>& shownAtTheEnd, QObject* owner)
        : shownAtTheEnd_(shownAtTheEnd) {
        setParent(owner);
    }
    ~EndWatch() override { shownAtTheEnd_.append(window() && window()->isVisible()); }

private:
    QList<bool>& shownAtTheEnd_;
};

// The page a window shows (inside the view that scrolls it where the window is smaller).
QQuickItem* pageOf(QQuickWindow* window) {
    const QList<QQuickItem*> views = window->contentItem()->childItems();
    if (views.size() != 1) {
        return nullptr;
    }
    auto* holder = views.first()->property("contentItem").value<QQuickItem*>();
    return holder ? holder->childItems().value(0) : nullptr;
}

void settle() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
    }
}
} // namespace

class TestWindowManager : public QObject {
    Q_OBJECT

private slots:
    void alertButtonsKeepTheirOrderAndKeys() {
        const QList<AlertButton> buttons{{QStringLiteral("Turn Off"), QStringLiteral("\r")},
                                         {QStringLiteral("15 min"), QString()},
                                         {QStringLiteral("3 h"), QString()},
                                         {QStringLiteral("Tomorrow"), QStringLiteral("\x1b")}};
        std::unique_ptr<QMessageBox> box(WindowManager::makeAlert(QStringLiteral("<b>Title</b>[*]"),
                                                                  QStringLiteral("<i>body</i> & more"),
                                                                  buttons, AlertStyle::critical));
        box->show();
        QVERIFY(QTest::qWaitForWindowExposed(box.get()));
        int lastX = -1;
        for (const AlertButton& button : buttons) {
            QPushButton* pushButton = buttonTitled(box.get(), button.title);
            QVERIFY(pushButton);
            QVERIFY2(pushButton->x() > lastX, qPrintable(button.title));
            lastX = pushButton->x();
        }
        QCOMPARE(box->defaultButton(), buttonTitled(box.get(), QStringLiteral("Turn Off")));
        QCOMPARE(box->escapeButton(), buttonTitled(box.get(), QStringLiteral("Tomorrow")));
        QCOMPARE(box->windowHandle()->title(),
                 QStringLiteral("<b>Title</b>[*]")); // as the title bar shows it
        // Both texts plain: markup shows as it is.
        for (const char* name : {"qt_msgbox_label", "qt_msgbox_informativelabel"}) {
            auto* label = box->findChild<QLabel*>(QString::fromLatin1(name));
            QVERIFY(label);
            QCOMPARE(label->textFormat(), Qt::PlainText);
        }
    }

    void alertAnswersWithTheClickedButton() {
        WindowManager windows;
        int response = 0;
        bool finished = false;
        const QList<AlertButton> buttons{{QStringLiteral("A"), QStringLiteral("\r")},
                                         {QStringLiteral("B"), QString()},
                                         {QStringLiteral("C"), QString()}};
        auto run = [&]() -> QCoro::Task<> {
            response = co_await windows.showAlert(QStringLiteral("T"), QStringLiteral("M"), buttons,
                                                  AlertStyle::warning);
            finished = true;
        };
        run();
        QTRY_VERIFY(openAlert());
        QVERIFY(!finished); // awaited, the caller goes on with the event loop
        buttonTitled(openAlert(), QStringLiteral("C"))->click();
        QTRY_VERIFY(finished);
        QCOMPARE(response, 1002);
    }

    void confirmEscapeCancels() {
        WindowManager windows;
        std::optional<bool> answer;
        auto run = [&]() -> QCoro::Task<> {
            answer = co_await windows.confirm(QStringLiteral("Sign Out"), QStringLiteral("Sure?"),
                                              QStringLiteral("Sign Out"), AlertStyle::critical);
        };
        run();
        QTRY_VERIFY(openAlert());
        QMessageBox* box = openAlert();
        QCOMPARE(box->escapeButton()->text(), QStringLiteral("Cancel"));
        QTest::keyClick(box, Qt::Key_Escape);
        QTRY_VERIFY(answer.has_value());
        QVERIFY(!*answer);

        answer.reset();
        run();
        QTRY_VERIFY(openAlert());
        QTest::keyClick(openAlert(), Qt::Key_Return);
        QTRY_VERIFY(answer.has_value());
        QVERIFY(*answer);
    }

    // The menu brings the setup window back on a later turn, after the alert its command opened: the alert
    // stays in front, keeps the focus and blocks the window.
    void alertStaysInFrontOfAWindowShownAfterIt() {
        WindowManager windows;
        FakeNetworkManager network;
        FakeDeviceManager device;
        std::optional<bool> answer;
        auto run = [&]() -> QCoro::Task<> {
            answer = co_await windows.confirm(QStringLiteral("Quit Yorv"), QStringLiteral("Sure?"),
                                              QStringLiteral("Quit"), AlertStyle::informational);
        };
        run();
        QTRY_VERIFY(openAlert());
        QMessageBox* box = openAlert();
        windows.showOnboardingWindow(network, device);
        QTRY_VERIFY(windows.isShown(WindowKind::onboarding));
        QTRY_COMPARE(QGuiApplication::focusWindow(), box->windowHandle());
        QCOMPARE(box->windowModality(), Qt::ApplicationModal);
        QCOMPARE(QApplication::activeModalWidget(), box);
        QTest::keyClick(box, Qt::Key_Escape);
        QTRY_VERIFY(answer.has_value());
        QVERIFY(!*answer);
    }

    // In front of the app's window it concerns (transient for it), never kept above other
    // applications' windows; with no window up, a plain window brought to the front.
    void alertIsTransientForItsWindowOnly() {
        WindowManager windows;
        FakeNetworkManager network;
        FakeDeviceManager device;
        auto run = [&]() -> QCoro::Task<> {
            co_await windows.confirm(QStringLiteral("Quit Yorv"), QStringLiteral("Sure?"),
                                     QStringLiteral("Quit"), AlertStyle::informational);
        };
        run();
        QTRY_VERIFY(openAlert());
        QVERIFY(!openAlert()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QCOMPARE(openAlert()->windowHandle()->transientParent(), nullptr);
        QTest::keyClick(openAlert(), Qt::Key_Escape);
        QTRY_VERIFY(!openAlert());

        windows.showOnboardingWindow(network, device);
        QTRY_VERIFY(windows.isShown(WindowKind::onboarding));
        run();
        QTRY_VERIFY(openAlert());
        QMessageBox* box = openAlert();
        QVERIFY(!box->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QCOMPARE(box->windowHandle()->transientParent(),
                 qobject_cast<QWindow*>(windows.window(WindowKind::onboarding)));
        QTRY_COMPARE(QGuiApplication::focusWindow(), box->windowHandle());
        QTest::keyClick(box, Qt::Key_Escape);
        QTRY_VERIFY(!openAlert());
    }

    // Quit or Sign Out chosen twice: one alert, raised again; the second request answers "not shown" at once,
    // so its caller does nothing, and the first one's answer still counts.
    void oneAlertOfATitleAtATime() {
        WindowManager windows;
        std::optional<bool> first;
        std::optional<bool> second;
        std::optional<int> third;
        auto ask = [&](std::optional<bool>& answer) -> QCoro::Task<> {
            answer = co_await windows.confirm(QStringLiteral("Sign Out"), QStringLiteral("Sure?"),
                                              QStringLiteral("Sign Out"), AlertStyle::critical);
        };
        const QList<AlertButton> ok{{QStringLiteral("OK"), QStringLiteral("\r")}};
        auto alert = [&]() -> QCoro::Task<> {
            third = co_await windows.showAlert(QStringLiteral("Sign Out"), QStringLiteral("Other"), ok,
                                               AlertStyle::warning);
        };
        ask(first);
        QTRY_VERIFY(openAlert());
        ask(second);
        alert();
        QTRY_VERIFY(second.has_value());
        QVERIFY(!*second);
        QTRY_COMPARE(third, std::optional<int>(IWindowManager::notShownResponse));
        QCOMPARE(openAlerts().size(), 1);
        QVERIFY(!first.has_value());
        QTest::keyClick(openAlert(), Qt::Key_Return);
        QTRY_COMPARE(first, std::optional<bool>(true));

        // Gone once answered: the next request shows again; another title shows beside it.
        second.reset();
        ask(second);
        QTRY_VERIFY(openAlert());
        std::optional<int> other;
        auto otherAlert = [&]() -> QCoro::Task<> {
            other =
                co_await windows.showAlert(QStringLiteral("Quit Yorv"), QString(), ok, AlertStyle::warning);
        };
        otherAlert();
        QTRY_COMPARE(openAlerts().size(), 2);
        for (QMessageBox* box : openAlerts()) {
            QTest::keyClick(box, Qt::Key_Escape);
        }
        QTRY_VERIFY(second.has_value() && other.has_value()); // the callers are done with this test's locals
    }

    void iconsOfQuestionsAndReports_data() {
        QTest::addColumn<int>("how"); // 0 confirm, 1 showAlert, 2 report
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("icon");
        QTest::newRow("sign-out confirmation, critical")
            << 0 << int(AlertStyle::critical) << int(QMessageBox::Question);
        QTest::newRow("quit confirmation, informational")
            << 0 << int(AlertStyle::informational) << int(QMessageBox::Question);
        QTest::newRow("reminder alert, critical")
            << 1 << int(AlertStyle::critical) << int(QMessageBox::Critical);
        QTest::newRow("alert, warning") << 1 << int(AlertStyle::warning) << int(QMessageBox::Warning);
        QTest::newRow("error report") << 2 << int(AlertStyle::critical) << int(QMessageBox::Critical);
    }
    void iconsOfQuestionsAndReports() {
        QFETCH(int, how);
        QFETCH(int, style);
        QFETCH(int, icon);
        WindowManager windows;
        IWindowManager& asked = windows;
        const QString title = QStringLiteral("T");
        if (how == 0) {
            asked.confirm(title, QStringLiteral("M"), QStringLiteral("Yes"), AlertStyle(style));
        } else if (how == 1) {
            const QList<AlertButton> one{{QStringLiteral("A"), QStringLiteral("\r")}};
            asked.showAlert(title, QStringLiteral("M"), one, AlertStyle(style));
        } else {
            asked.report(title, QStringLiteral("M"));
        }
        QTRY_VERIFY(windows.openAlert(title));
        QMessageBox* box = windows.openAlert(title);
        QCOMPARE(int(box->icon()), icon);
        if (how == 2) {
            QCOMPARE(box->buttons().size(), 2);
            QCOMPARE(box->defaultButton()->text(), QStringLiteral("OK"));
            QCOMPARE(box->escapeButton()->text(), QStringLiteral("Cancel"));
        }
        QTest::keyClick(box, Qt::Key_Escape);
        QTRY_VERIFY(!windows.openAlert(title));
    }

    void oneWindowPerKind() {
        WindowManager windows;
        FakeNetworkManager network;
        windows.showProtectWindow(network);
        windows.showProtectWindow(network);
        QVERIFY(!windows.window(WindowKind::protect)); // built on a later turn of the event loop
        settle();
        QCOMPARE(qApp->findChildren<QQmlEngine*>().size(), 1); // the shared engine, made for this window
        auto* window = qobject_cast<QQuickWindow*>(windows.window(WindowKind::protect));
        QVERIFY(window);
        QCOMPARE(window->title(), QStringLiteral("Threat Protection"));
        // Its own first size and least size, on a screen that takes it (a smaller one: tst_windowfit).
        const QSize area = window->screen()->availableGeometry().size().shrunkBy(window->frameMargins());
        QVERIFY2(area.width() >= 1000 && area.height() >= 675, "a screen smaller than the window");
        QCOMPARE(window->size(), QSize(1000, 675));
        QCOMPARE(window->minimumSize(), QSize(450, 600));
        QVERIFY(window->isVisible());
        // The placeholder page fills the window.
        QVERIFY(pageOf(window));
        QCOMPARE(pageOf(window)->size(), QSizeF(window->size()));

        // Closing the dashboard releases it with its content; the next show builds a new one.
        const QPointer<QQuickItem> content = pageOf(window);
        const QPointer<QQuickWindow> closed = window;
        windows.closeAllWindows();
        QTRY_VERIFY(!closed);
        QVERIFY(!content);
        QVERIFY(!windows.window(WindowKind::protect));
        windows.showProtectWindow(network);
        settle();
        QVERIFY(windows.window(WindowKind::protect));
        QVERIFY(windows.isShown(WindowKind::protect));
    }

    // The dashboard and the settings window give everything back on close, the view before the
    // view model it binds to: no binding ever sees the model gone.
    void closedWindowReleasesItsViewBeforeItsModel_data() {
        QTest::addColumn<WindowKind>("kind");
        QTest::newRow("protect") << WindowKind::protect;
        QTest::newRow("settings") << WindowKind::settings;
    }
    void closedWindowReleasesItsViewBeforeItsModel() {
        QFETCH(WindowKind, kind);
        QTest::failOnWarning(QRegularExpression(QStringLiteral("TypeError|ReferenceError|\\.qml:")));
        WindowManager windows;
        FakeNetworkManager network;
        FakeDeviceManager device;
        QPointer<QObject> model;
        const auto factory = [&model](const WindowRequest&, QObject* owner) -> QObject* {
            model = new QObject(owner); // made before the view, as a view model is
            model->setObjectName(QStringLiteral("model"));
            QQmlComponent component(&UiEngine::shared());
            component.setData("import QtQuick\n"
                              "Item {\n"
                              "    required property QtObject model\n"
                              "    property bool named: model.objectName.length > 0\n"
                              "}\n",
                              QUrl(QStringLiteral("qrc:/test/View.qml")));
            QObject* view = component.createWithInitialProperties(
                {{QStringLiteral("model"), QVariant::fromValue(model.data())}});
            view->setParent(owner);
            return view;
        };
        windows.registerContent(kind, factory);
        kind == WindowKind::protect ? windows.showProtectWindow(network)
                                    : windows.showSettingsWindow(network, device, nullptr);
        settle();
        const QPointer<QObject> window = windows.window(kind);
        QVERIFY(window && model);
        windows.closeAllWindows();
        QTRY_VERIFY(!window);
        QVERIFY(!model);
        QVERIFY(!windows.window(kind));
    }

    // The manager's end takes everything it holds with it, each window hidden before its content
    // goes (a render thread draws a window's scene until the window hides): a window shown, one
    // discarded and not deleted yet, and an alert that is up. The alert's caller is never resumed.
    void endHidesEachWindowBeforeItsContentGoes() {
        FakeNetworkManager network;
        FakeDeviceManager device;
        auto windows = std::make_unique<WindowManager>();
        QList<bool> shownAtTheEnd;
        const auto factory = [&shownAtTheEnd](const WindowRequest&, QObject* owner) -> QObject* {
            return new EndWatch(shownAtTheEnd, owner);
        };
        windows->registerContent(WindowKind::protect, factory);
        windows->registerContent(WindowKind::onboarding, factory);
        windows->showProtectWindow(network);
        windows->showOnboardingWindow(network, device);
        QTRY_VERIFY(windows->isShown(WindowKind::protect) && windows->isShown(WindowKind::onboarding));
        const QPointer<QObject> discarded = windows->window(WindowKind::protect);
        windows->discardWindow(discarded);
        const QPointer<QObject> shown = windows->window(WindowKind::onboarding);
        bool answered = false;
        auto ask = [&]() -> QCoro::Task<> {
            co_await windows->showAlert(QStringLiteral("T"), QStringLiteral("M"), {}, AlertStyle::warning);
            answered = true;
        };
        ask();
        QTRY_VERIFY(openAlert());
        const QPointer<QMessageBox> alert = openAlert();

        windows.reset();
        QVERIFY(!discarded);
        QVERIFY(!shown);
        QVERIFY(!alert);
        QCOMPARE(shownAtTheEnd, (QList<bool>{false, false}));
        settle();
        QVERIFY(!answered);
    }

    // Once the closes have settled, what only the closed view's script held is collected: memory
    // the engine would otherwise keep until some later window runs its scripts.
    void releasedWindowsScriptObjectsAreCollected() {
        WindowManager windows(nullptr, std::chrono::milliseconds(10));
        FakeNetworkManager network;
        QPointer<QObject> view;
        windows.registerContent(WindowKind::protect,
                                [&view](const WindowRequest&, QObject* owner) -> QObject* {
                                    QQmlComponent component(&UiEngine::shared());
                                    component.setData("import QtQuick\n"
                                                      "Item {\n"
                                                      "    property QtObject held: made.createObject(null)\n"
                                                      "    Component { id: made; QtObject {} }\n"
                                                      "}\n",
                                                      QUrl(QStringLiteral("qrc:/test/Holding.qml")));
                                    view = component.create();
                                    view->setParent(owner);
                                    return view;
                                });
        windows.showProtectWindow(network);
        settle();
        const QPointer<QObject> window = windows.window(WindowKind::protect);
        QVERIFY(window);
        QVERIFY(view);
        const QPointer<QObject> held = view->property("held").value<QObject*>();
        QVERIFY(held);
        windows.closeAllWindows();
        QTRY_VERIFY(!window);
        QTRY_VERIFY(!held);
    }

    // The shared engine, with all it keeps for the screens it loaded, goes once the last window
    // showing QML has been released, and not while another still shows; the next window makes a
    // new one.
    void engineGoesWithTheLastQmlWindow() {
        WindowManager windows(nullptr, std::chrono::milliseconds(10));
        FakeNetworkManager network;
        FakeDeviceManager device;
        windows.showProtectWindow(network);
        windows.showSettingsWindow(network, device, nullptr);
        settle();
        const QPointer<QQmlEngine> engine = &UiEngine::shared();
        QPointer<QQuickWindow> protect = qobject_cast<QQuickWindow*>(windows.window(WindowKind::protect));
        const QPointer<QQuickWindow> settings =
            qobject_cast<QQuickWindow*>(windows.window(WindowKind::settings));
        QVERIFY(protect && settings);

        protect->close();
        QTRY_VERIFY(!protect);
        QTest::qWait(50); // past the release
        QVERIFY2(engine, "the engine went while the settings window still showed QML");

        settings->close();
        QTRY_VERIFY(!settings);
        QTRY_VERIFY2(!engine, "the engine stayed after the last window");

        windows.showProtectWindow(network);
        settle();
        protect = qobject_cast<QQuickWindow*>(windows.window(WindowKind::protect));
        QVERIFY(protect);
        QVERIFY(pageOf(protect));
        QCOMPARE(qApp->findChildren<QQmlEngine*>().size(), 1);
    }

    // The placeholder page is drawn in the app's one palette and follows it: a desktop text too
    // faint to read is the palette's readable one there, and a change of the desktop's reaches it.
    void placeholderFollowsTheAppPalette() {
        const QPalette desktop = QGuiApplication::palette();
        QPalette faint = desktop;
        faint.setColor(QPalette::All, QPalette::WindowText, QColor(0xc0, 0xc0, 0xc0));
        QGuiApplication::setPalette(faint);
        WindowManager windows;
        FakeNetworkManager network;
        windows.showProtectWindow(network);
        settle();
        auto* window = qobject_cast<QQuickWindow*>(windows.window(WindowKind::protect));
        QVERIFY(window);
        QQuickItem* page = pageOf(window);
        QVERIFY(page);
        auto* title = page->findChild<QQuickItem*>(QStringLiteral("title"));
        QVERIFY(title);
        const auto shows = [&] {
            const QPalette& app = ControlPalette::instance().palette();
            return page->property("color").value<QColor>() == app.color(QPalette::Window) &&
                   title->property("color").value<QColor>() == app.color(QPalette::WindowText);
        };
        QVERIFY(shows());
        QVERIFY(title->property("color").value<QColor>() != QColor(0xc0, 0xc0, 0xc0));

        QPalette dark = faint;
        dark.setColor(QPalette::All, QPalette::Window, QColor(0x2b, 0x2b, 0x2b));
        dark.setColor(QPalette::All, QPalette::WindowText, QColor(0xe8, 0xe8, 0xe8));
        QGuiApplication::setPalette(dark);
        settle();
        QVERIFY(shows());
        QCOMPARE(page->property("color").value<QColor>(), QColor(0x2b, 0x2b, 0x2b));
        QGuiApplication::setPalette(desktop);
        windows.closeAllWindows();
    }

    void keptWindowIsReusedAndCentredAgain() {
        WindowManager windows;
        FakeNetworkManager network;
        windows.showConnectHiddenNetworkWindow(network);
        settle();
        auto* window = qobject_cast<QQuickWindow*>(windows.window(WindowKind::connectHiddenNetwork));
        QVERIFY(window);
        windows.closeAllWindows();
        settle();
        QVERIFY(!window->isVisible());
        window->setPosition(0, 0);
        windows.showConnectHiddenNetworkWindow(network);
        settle();
        QCOMPARE(windows.window(WindowKind::connectHiddenNetwork), window); // reused
        QVERIFY(window->isVisible());
        QVERIFY(window->position() != QPoint(0, 0)); // centred again
    }

    void registeredContentAndItsUpdates() {
        WindowManager windows;
        FakeNetworkManager network;
        QStringList built;
        QStringList updated;
        windows.registerContent(
            WindowKind::connectWifi,
            [&](const WindowRequest& request, QObject* owner) -> QObject* {
                built << request.network->ssid;
                auto* item = new QQuickItem();
                item->setParent(owner);
                return item;
            },
            [&](QObject*, const WindowRequest& request) { updated << request.network->ssid; });
        windows.showConnectWifiWindow(WifiNetwork{QStringLiteral("A"), {}, {}, {}}, network);
        settle();
        windows.showConnectWifiWindow(WifiNetwork{QStringLiteral("B"), {}, {}, {}}, network);
        settle();
        QCOMPARE(built, QStringList{QStringLiteral("A")});
        QCOMPARE(updated, QStringList{QStringLiteral("B")});
    }
};

ORBEL_TEST_MAIN_WITH(QApplication, TestWindowManager)
#include "tst_windowmanager.moc"
