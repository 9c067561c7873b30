// The join dialogs offscreen over fakes, with shortened delays: the password field's show/hide,
// the Wi-Fi password dialog's autofill, join, failure and reuse, the hidden-network dialog's
// connect rule, popup and failures, closes refused while joining, and hostile network names in texts and
// alerts.
#include "JoinDialogFakes.h"

#include "ConnectHiddenNetworkViewController.h"
#include "ConnectWifiViewController.h"
#include "DialogText.h"
#include "GenericAPIError.h"
#include "NetworkingError.h"
#include "SecureTextField.h"
#include "SsidSamples.h"
#include "TestEnvironment.h"
#include "UserSettingsManager.h"
#include "WindowManager.h"
#include "WindowShake.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QWindow>
#include <QtTest>

namespace {
// The fixed pauses in the tests are chosen against these numbers. With this set a join follows a
// filled password after 30 ms, so a 60 ms pause is enough to show that none was started.
constexpr JoinDialogTimings fast{.autofillReadDelayMs = 1, .autofillJoinDelayMs = 30, .shakeMs = 20};
// Long enough to see the autofill's join waiting.
constexpr JoinDialogTimings watchable{.autofillReadDelayMs = 1, .autofillJoinDelayMs = 300, .shakeMs = 20};
// U+2068 opens a run whose direction is worked out on its own and U+2069 closes it. A
// right-to-left name between them cannot reorder the words around it, so the tests look for both
// marks.
const QString isolateStart(QChar(0x2068));
const QString isolateEnd(QChar(0x2069));

WifiNetwork network(const QString& ssid) {
    WifiNetwork network;
    network.ssid = ssid;
    return network;
}

// Whether the dialog is idle: every control usable, no busy indicator.
bool idle(ConnectWifiViewController& dialog) {
    // Asks isHidden() of the busy indicator, not !isVisible(): a child of a window that is not
    // shown is never visible, so only the explicit hidden state tells that the dialog itself put
    // the indicator away. The autofill button counts by being enabled, whether or not it is shown.
    return dialog.connectButton()->isEnabled() && dialog.cancelButton()->isEnabled() &&
           dialog.showPasswordCheckbox()->isEnabled() && dialog.autofillButton()->isEnabled() &&
           !dialog.passwordField()->isReadOnly() && dialog.busyIndicator()->isHidden();
}
// The dialog made the active window; the name of the widget with the keyboard focus.
QString activeFocus(QWidget& dialog) {
    // The application has a focus widget only while one of its windows is active, so the wait must
    // come before the question. A window that never gets active gives a text of its own, which a
    // failed comparison then prints in place of a puzzling empty name.
    dialog.activateWindow();
    if (!QTest::qWaitForWindowActive(&dialog)) {
        return QStringLiteral("(not active)");
    }
    return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
}
// Where Tab takes the focus from the focused widget, until it comes back.
QStringList tabOrder() {
    // The start widget is noted first because it ends the walk, which makes it the last name in
    // the list. From passwordField a full round therefore ends in "passwordField", and the focus
    // is back where the caller left it, ready for more keys.
    QWidget* const start = QApplication::focusWidget();
    QStringList names;
    // Ten steps bound the walk, so a Tab chain that never returns to the start gives a wrong list
    // and a failed comparison, not an endless loop.
    for (int i = 0; i < 10 && QApplication::focusWidget(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        names << QApplication::focusWidget()->objectName();
        if (QApplication::focusWidget() == start) {
            break;
        }
    }
    return names;
}
// Not the plain opposite of idle(): each asks for every control in its own state, so a dialog with
// only some controls restored fails both. The password field is expected to be read-only here, not
// disabled, and the indicator must really be on screen, so the dialog has to be shown.
bool joining(ConnectWifiViewController& dialog) {
    return !dialog.connectButton()->isEnabled() && !dialog.cancelButton()->isEnabled() &&
           !dialog.showPasswordCheckbox()->isEnabled() && !dialog.autofillButton()->isEnabled() &&
           dialog.passwordField()->isReadOnly() && dialog.busyIndicator()->isVisible();
}
} // namespace

// Qt Test runs each private slot as a test, except init() and the slots ending in _data, which
// supply the rows for the test of the same name. The tests share the fakes below, so whatever a
// test leaves in them has to be undone in init(). Q_OBJECT in a source file is why the .moc file
// is included at the end.
class TestJoinDialogs : public QObject {
    Q_OBJECT

private:
    // Dialogs get this by pointer or reference and live inside a single test, so the member
    // outlives them. Its calls and passwords record what was asked for, failure is the error a
    // join ends with, and gate holds a join open until the test opens it.
    JoinNetworkManager manager;
    FakeWindowManager windows;
    // Replaced by a fresh store before each test. Dialogs are given the shared pointer, so a test
    // fills the store through this member and later reads its lookups here too.
    std::shared_ptr<FakeSavedPasswords> saved;

    std::unique_ptr<ConnectWifiViewController> wifiDialog(const QString& ssid = QStringLiteral("Cafe"),
                                                          JoinDialogTimings timings = fast) {
        // The network is set before the dialog is shown, the same order as in the window factories
        // below. Tests put the saved passwords and the settings in place before calling this, so
        // that the dialog finds them when it looks.
        auto dialog = std::make_unique<ConnectWifiViewController>(windows, saved, timings);
        dialog->setNetwork(network(ssid), &manager);
        dialog->show();
        return dialog;
    }
    std::unique_ptr<ConnectHiddenNetworkViewController> hiddenDialog() {
        auto dialog = std::make_unique<ConnectHiddenNetworkViewController>(windows, fast);
        dialog->configure(&manager);
        dialog->show();
        return dialog;
    }

private slots:
    // Qt Test calls this before every test and before every data row, so a gate, a failure or a
    // recorded call from one row cannot change the result of the next.
    void init() {
        manager.calls.clear();
        manager.passwords.clear();
        manager.gate.reset();
        manager.failure = nullptr;
        windows.alerts.clear();
        windows.responses.clear();
        saved = std::make_shared<FakeSavedPasswords>();
        // The settings object is shared by the whole process and tests switch these two off.
        // Without setting both again, a later test would run with whatever the last one left.
        UserSettingsManager::shared().setAutofillPassword(true);
        UserSettingsManager::shared().setAutofillPasswordWarning(true);
    }

    void secureFieldTogglesAndHidesWhenShown() {
        QWidget window;
        auto* field = new SecureTextField(&window);
        auto* checkbox = new QCheckBox(&window);
        // The two connections form a ring: the checkbox changes the field and the field reports
        // back to the checkbox. It comes to rest because setChecked() with the present value emits
        // no toggled().
        connect(checkbox, &QCheckBox::toggled, field, &SecureTextField::visibilityChanged);
        connect(field, &SecureTextField::passwordIsVisibleChanged, checkbox, &QCheckBox::setChecked);
        window.show();
        field->setText(QStringLiteral("abc"));
        QCOMPARE(field->echoMode(), QLineEdit::Password);
        checkbox->setChecked(true);
        QVERIFY(field->passwordIsVisible());
        QCOMPARE(field->echoMode(), QLineEdit::Normal);
        QCOMPARE(field->text(), QStringLiteral("abc"));
        checkbox->setChecked(false);
        QCOMPARE(field->echoMode(), QLineEdit::Password);
        QCOMPARE(field->text(), QStringLiteral("abc"));
        // Setting allowShowPassword, to either value, hides.
        for (bool allow : {true, false}) {
            // Shown anew in each pass, so that the hiding seen afterwards is the work of that
            // pass's value. The checkbox is checked too because it only follows if the field
            // announces the change.
            field->setPasswordIsVisible(true);
            field->setAllowShowPassword(allow);
            QVERIFY(!field->passwordIsVisible());
            QVERIFY(!checkbox->isChecked());
        }
        // Shown again: hidden, and the checkbox follows.
        checkbox->setChecked(true);
        // Only the parent window is hidden and shown; the field has to notice its own
        // reappearance. The text survives while the visibility does not, so a password left
        // readable is covered when the window returns.
        window.hide();
        window.show();
        QVERIFY(!field->passwordIsVisible());
        QVERIFY(!checkbox->isChecked());
        QCOMPARE(field->text(), QStringLiteral("abc"));
    }

    // The button needs both conditions: visible is true only where setting and kept are both true.
    void autofillButtonVisibility_data() {
        QTest::addColumn<bool>("setting");
        QTest::addColumn<bool>("kept");
        QTest::addColumn<bool>("visible");
        QTest::newRow("on, kept") << true << true << true;
        QTest::newRow("on, none kept") << true << false << false;
        QTest::newRow("off, kept") << false << true << false;
        QTest::newRow("off, none kept") << false << false << false;
    }
    void autofillButtonVisibility() {
        QFETCH(bool, setting);
        QFETCH(bool, kept);
        QFETCH(bool, visible);
        UserSettingsManager::shared().setAutofillPassword(setting);
        if (kept) {
            saved->saved.insert(QStringLiteral("Cafe"), QStringLiteral("secret-1"));
        }
        // Present in every row. In "on, none kept" it is the only entry, so a lookup by prefix
        // would find "Cafe 2" for "Cafe" and wrongly show the button.
        saved->saved.insert(QStringLiteral("Cafe 2"), QStringLiteral("other")); // not an exact match
        auto dialog = wifiDialog();
        // A fixed pause, because the rows that expect no button have no change to wait for.
        QTest::qWait(10);
        QCOMPARE(dialog->autofillButton()->isVisible(), visible);
        // With the setting off the store is not asked.
        QCOMPARE(saved->lookups, setting ? QStringList{"has Cafe"} : QStringList());
    }

    // The answers are what the fake window manager returns for the alert: 1000 lets the autofill
    // go on and 1001 stops it. In "no warning" the 0 is never used, since that row expects no
    // alert at all.
    void autofillConfirmation_data() {
        QTest::addColumn<bool>("warning");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("fills");
        QTest::newRow("warning, declined") << true << 1001 << false;
        QTest::newRow("warning, allowed") << true << 1000 << true;
        QTest::newRow("no warning") << false << 0 << true;
    }
    void autofillConfirmation() {
        QFETCH(bool, warning);
        QFETCH(int, answer);
        QFETCH(bool, fills);
        UserSettingsManager::shared().setAutofillPasswordWarning(warning);
        saved->saved.insert(QStringLiteral("Cafe"), QStringLiteral("secret-1"));
        windows.responses = {answer};
        auto dialog = wifiDialog(QStringLiteral("Cafe"), watchable);
        // Text typed beforehand makes both results visible: a declined autofill must leave "typed"
        // alone, an allowed one must replace it with "secret-1".
        dialog->passwordField()->setText(QStringLiteral("typed"));
        // The button appears only after the store has answered, which is later than show(), so the
        // click has to wait for it.
        QTRY_VERIFY(dialog->autofillButton()->isVisible());
        dialog->autofillButton()->click();
        if (warning) {
            QTRY_COMPARE(windows.alerts.size(), 1);
            const FakeWindowManager::Alert& alert = windows.alerts.first();
            QCOMPARE(alert.title, QStringLiteral("Use the Saved Password?"));
            QVERIFY(alert.message.contains(isolateStart + QStringLiteral("Cafe") + isolateEnd));
            QCOMPARE(alert.buttons.first().title, QStringLiteral("Authorize"));
            QCOMPARE(alert.style, AlertStyle::informational);
        }
        if (!fills) {
            // The read would start 1 ms after consent, so 60 ms is ample for a wrong one to reach
            // the lookups. The declined case ends here, as the checks below are about a filled
            // field.
            QTest::qWait(60);
            QCOMPARE(dialog->passwordField()->text(), QStringLiteral("typed"));
            QVERIFY(!saved->lookups.contains(QStringLiteral("read Cafe")));
            QVERIFY(manager.calls.isEmpty());
            return;
        }
        QTRY_COMPARE(dialog->passwordField()->text(), QStringLiteral("secret-1"));
        // This is why the test uses the 300 ms timings: the state between filling and joining must
        // last long enough to be looked at. The order checked is text filled, join pending,
        // nothing sent, and only then one call with the saved password.
        QVERIFY(dialog->autofillJoinPending());
        QVERIFY(manager.calls.isEmpty()); // the join waits for its delay
        QTRY_COMPARE(manager.calls, QStringList{"connect(Cafe)"});
        QCOMPARE(manager.passwords, QStringList{"secret-1"});
        QTRY_VERIFY(!dialog->isVisible()); // joined
        // Success adds no alert of its own, so the count is 1 with the confirmation and 0 without
        // it.
        QCOMPARE(windows.alerts.size(), warning ? 1 : 0);
    }

    void autofillReadFailureIsSilent() {
        UserSettingsManager::shared().setAutofillPasswordWarning(false);
        auto dialog = wifiDialog();
        dialog->passwordField()->setText(QStringLiteral("typed"));
        // Called directly, because with nothing kept for "Cafe" the button is not shown. This
        // stands for a password that is gone by the time it is read.
        dialog->autofillPassword(); // nothing kept for the SSID: the read throws
        QTRY_VERIFY(saved->lookups.contains(QStringLiteral("read Cafe")));
        // Twice the 30 ms join delay, so a join wrongly scheduled after the failed read would have
        // been recorded by now.
        QTest::qWait(60);
        QCOMPARE(dialog->passwordField()->text(), QStringLiteral("typed"));
        QVERIFY(windows.alerts.isEmpty());
        QVERIFY(manager.calls.isEmpty());
        QVERIFY(idle(*dialog));
    }

    // Three ways to leave the waiting state. The last one does not close anything: the same dialog
    // is given another network.
    void closingDuringTheAutofillDelayCancelsTheJoin_data() {
        QTest::addColumn<int>("how");
        QTest::newRow("Cancel") << 0;
        QTest::newRow("close-all") << 1;
        QTest::newRow("another network") << 2;
    }
    void closingDuringTheAutofillDelayCancelsTheJoin() {
        QFETCH(int, how);
        UserSettingsManager::shared().setAutofillPasswordWarning(false);
        saved->saved.insert(QStringLiteral("Cafe"), QStringLiteral("secret-1"));
        // A real window manager shows the dialog, so that close-all takes its real path. The
        // dialog itself still gets the fake one.
        WindowManager shown;
        ConnectWifiViewController* dialog = nullptr;
        shown.registerContent(WindowKind::connectWifi,
                              [&](const WindowRequest& request, QObject*) -> QObject* {
                                  // The factory keeps a bare pointer for the test. It is read
                                  // again after Cancel and close-all, so the test relies on a
                                  // closed dialog staying alive in its window manager.
                                  dialog = new ConnectWifiViewController(windows, saved, watchable);
                                  dialog->setNetwork(*request.network, request.networkManager);
                                  return dialog;
                              });
        shown.showConnectWifiWindow(network(QStringLiteral("Cafe")), manager);
        QTRY_VERIFY(dialog && dialog->isVisible());
        dialog->autofillPassword();
        QTRY_VERIFY(dialog->autofillJoinPending());
        if (how == 0) {
            dialog->cancelButton()->click();
        } else if (how == 1) {
            shown.closeAllWindows();
            // Close-all may finish after the call has returned, so the test waits for the dialog
            // to go before it looks at the pending join.
            QTRY_VERIFY(!dialog->isVisible());
        } else {
            dialog->setNetwork(network(QStringLiteral("Office")), &manager);
        }
        QVERIFY(!dialog->autofillJoinPending());
        QCOMPARE(dialog->passwordField()->text(), QString());
        // Must outlast the 300 ms join delay of these timings; a timer left running would fire
        // within the 400 ms and record a call. Shortening this pause below the delay would make
        // the check worthless.
        QTest::qWait(400);
        QVERIFY(manager.calls.isEmpty());
    }

    // The title bar's close (and a close-all) while a join runs is refused, as Cancel is disabled: the dialog
    // stays and shows the outcome.
    void closingWhileJoiningIsRefused_data() {
        QTest::addColumn<bool>("hidden");
        QTest::addColumn<bool>("closeAll");
        QTest::newRow("password dialog, title bar") << false << false;
        QTest::newRow("password dialog, close-all") << false << true;
        QTest::newRow("hidden-network dialog, title bar") << true << false;
        QTest::newRow("hidden-network dialog, close-all") << true << true;
    }
    void closingWhileJoiningIsRefused() {
        QFETCH(bool, hidden);
        QFETCH(bool, closeAll);
        // Keeps the join from finishing until open() is called below, so the close attempts surely
        // fall while it runs.
        manager.gate = std::make_shared<CallGate>();
        GenericAPIError error(QStringLiteral("The Orbel refused."));
        // The hidden-network dialog reports a GenericAPIError only when it is critical. Without
        // this flag its rows would get no alert and the wait for the outcome would time out.
        error.critical = true;
        manager.failure = std::make_exception_ptr(error);
        WindowManager shown;
        // The base type is enough for what both dialogs share: Connect, isJoining() and closing.
        // Only filling in the hidden network needs the cast further down.
        JoinDialog* dialog = nullptr;
        if (hidden) {
            shown.registerContent(WindowKind::connectHiddenNetwork,
                                  [&](const WindowRequest& request, QObject*) -> QObject* {
                                      auto* made = new ConnectHiddenNetworkViewController(windows, fast);
                                      made->configure(request.networkManager);
                                      dialog = made;
                                      return made;
                                  });
            shown.showConnectHiddenNetworkWindow(manager);
        } else {
            shown.registerContent(WindowKind::connectWifi,
                                  [&](const WindowRequest& request, QObject*) -> QObject* {
                                      auto* made = new ConnectWifiViewController(windows, saved, fast);
                                      made->setNetwork(*request.network, request.networkManager);
                                      dialog = made;
                                      return made;
                                  });
            shown.showConnectWifiWindow(network(QStringLiteral("Cafe")), manager);
        }
        QTRY_VERIFY(dialog && dialog->isVisible());
        if (auto* hiddenOne = qobject_cast<ConnectHiddenNetworkViewController*>(dialog)) {
            hiddenOne->networkNameField()->setText(QStringLiteral("Attic"));
            // Index 2 is "None", which asks for no password, so the name alone enables Connect.
            // The password dialog needs no such step, as its Connect is enabled even with an empty
            // field.
            hiddenOne->securityTypePicker()->setCurrentIndex(2);
        }
        dialog->connectButton()->click();
        QVERIFY(dialog->isJoining());
        if (closeAll) {
            shown.closeAllWindows();
            // Gives a close that is carried out from the event loop the chance to happen, so that
            // a dialog still visible afterwards means a refusal and not merely a delay.
            QTest::qWait(10);
        } else {
            // Closes through the platform window, the way the title bar does. QWindow::close()
            // returns false when the close event is ignored, which is how the refusal shows.
            QVERIFY(!dialog->windowHandle()->close());
        }
        QVERIFY(dialog->isVisible());
        manager.gate->open();
        QTRY_COMPARE(windows.alerts.size(), 1); // the outcome is shown
        QVERIFY(dialog->isVisible());
        QVERIFY(!dialog->isJoining());
        // The same call that was refused above, so the only difference is that the join has ended.
        // A refusal that outlived the join would leave a dialog nobody can close.
        QVERIFY(dialog->windowHandle()->close()); // idle again: closes
        QVERIFY(!dialog->isVisible());
    }

    // The error alert blocks the dialog behind it: a click on Connect there starts no second join.
    void connectBehindAnErrorAlertStartsNothing() {
        manager.failure = std::make_exception_ptr(NetworkingError::timedOut());
        // A real window manager raises the alerts here, because the fake only records them and a
        // recorded alert blocks no window.
        WindowManager alerts;
        ConnectWifiViewController dialog(alerts, saved, fast);
        dialog.setNetwork(network(QStringLiteral("Cafe")), &manager);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const QString title =
            QStringLiteral("Error Connecting To ") + DialogText::line(QStringLiteral("Cafe"));
        // The click is sent to the platform window at the button's mapped centre, not to the
        // button itself. That way it passes Qt's check for a modal window in front, just as a
        // user's click would.
        const auto clickConnect = [&dialog] {
            QPushButton* button = dialog.connectButton();
            QTest::mouseClick(dialog.windowHandle(), Qt::LeftButton, {},
                              button->mapTo(&dialog, button->rect().center()));
        };
        clickConnect();
        QTRY_VERIFY(alerts.openAlert(title));
        // Connect is enabled again behind the alert, so it is the modal alert, and not a disabled
        // button, that has to stop the next click.
        QVERIFY(dialog.connectButton()->isEnabled());
        clickConnect();
        QTest::qWait(20);
        QCOMPARE(manager.calls.size(), 1);
        // Escape answers the alert. The last lines then prove the block was temporary: the same
        // click gives a second call and a second alert, which is also closed so that none is left
        // open after the test.
        QTest::keyClick(alerts.openAlert(title), Qt::Key_Escape);
        QTRY_VERIFY(!alerts.openAlert(title));
        clickConnect(); // answered: the dialog takes clicks again
        QTRY_COMPARE(manager.calls.size(), 2);
        QTRY_VERIFY(alerts.openAlert(title));
        QTest::keyClick(alerts.openAlert(title), Qt::Key_Escape);
    }

    void joinSucceedsAndTheReshownDialogIsIdleAndEmpty() {
        // Holds the join open so that the joining state can be examined before it succeeds.
        manager.gate = std::make_shared<CallGate>();
        auto dialog = wifiDialog();
        dialog->passwordField()->setText(QStringLiteral("pass-1234"));
        dialog->showPasswordCheckbox()->setChecked(true);
        dialog->connectButton()->click();
        // Checked without any wait: the controls are locked and the call is made within the click
        // itself, which leaves no moment for a second click to start another join.
        QVERIFY(joining(*dialog));
        QCOMPARE(manager.calls, QStringList{"connect(Cafe)"});
        QCOMPARE(manager.passwords, QStringList{"pass-1234"});
        manager.gate->open();
        QTRY_VERIFY(!dialog->isVisible());
        QVERIFY(windows.alerts.isEmpty());
        // Reopened (for the same network): idle, empty, hidden text.
        dialog->setNetwork(network(QStringLiteral("Cafe")), &manager);
        dialog->show();
        QVERIFY(idle(*dialog));
        QCOMPARE(dialog->passwordField()->text(), QString());
        QVERIFY(!dialog->showPasswordCheckbox()->isChecked());
        QCOMPARE(dialog->passwordField()->echoMode(), QLineEdit::Password);
    }

    // The typing goes to the password as the dialog opens (and again when it is shown again); Tab
    // follows the controls as drawn; typing then Return joins.
    void wifiDialogFocusAndTabOrder() {
        saved->saved.insert(QStringLiteral("Cafe"), QStringLiteral("secret-1"));
        auto dialog = wifiDialog();
        QCOMPARE(activeFocus(*dialog), QStringLiteral("passwordField"));
        // Tab skips hidden widgets, so walking before the button has appeared would give a list
        // without "autofillButton".
        QTRY_VERIFY(dialog->autofillButton()->isVisible());
        QCOMPARE(tabOrder(), (QStringList{"showPasswordCheckbox", "autofillButton", "cancelButton",
                                          "connectButton", "passwordField"}));
        // Shown again after the focus went elsewhere: the password takes the typing again.
        dialog->cancelButton()->setFocus();
        // The focus was moved to Cancel first; otherwise the field would still have it from the
        // first opening and the check would prove nothing.
        dialog->hide();
        dialog->show();
        // Asks the dialog for its own focus child, which it has even while its window is not the
        // active one, so no wait for activation is needed here.
        QCOMPARE(dialog->focusWidget(), dialog->passwordField());
        QTest::keyClicks(dialog->focusWidget(), QStringLiteral("pass-1234"));
        QTest::keyClick(dialog->focusWidget(), Qt::Key_Return);
        QCOMPARE(manager.calls, QStringList{"connect(Cafe)"});
        QCOMPARE(manager.passwords, QStringList{"pass-1234"});
    }

    void joinFailureRestoresShakesAndReports() {
        // There is no gate in this test. The joining state can still be seen after the click
        // because the failure is only handled once the event loop runs, which the first waiting
        // check lets happen.
        manager.failure = std::make_exception_ptr(NetworkingError::timedOut());
        auto dialog = wifiDialog();
        dialog->passwordField()->setText(QStringLiteral("short"));
        dialog->connectButton()->click(); // enabled whatever the length: the manager checks it
        QVERIFY(joining(*dialog));
        QTRY_COMPARE(windows.alerts.size(), 1);
        QVERIFY(idle(*dialog));
        QVERIFY(dialog->isVisible());
        // The password stays after a failure so the user can correct it, unlike after closing or
        // changing the network, which empty the field.
        QCOMPARE(dialog->passwordField()->text(), QStringLiteral("short"));
        const FakeWindowManager::Alert& alert = windows.alerts.first();
        QCOMPARE(alert.title, QStringLiteral("Error Connecting To ") + isolateStart + "Cafe" + isolateEnd);
        QCOMPARE(alert.message, displayMessage(NetworkingError::timedOut()));
        QCOMPARE(alert.buttons.first().title, QStringLiteral("OK"));
        QCOMPARE(alert.style, AlertStyle::critical);
        // The shake ends where it began.
        QTRY_COMPARE(dialog->contentFrame()->pos(), QPoint(0, 0));
    }

    void shakeSwingsThreeTimesByThreePercent() {
        // Three percent of a width of 400 is 12, so from x = 10 the frame swings between 10 - 12 =
        // -2 and 10 + 12 = 22. Three swings are six outer positions, and with the start and the
        // end that makes 8 frames.
        const auto frames = WindowShake::keyframes(QPoint(10, 5), 400);
        QCOMPARE(frames.size(), 8);
        const QList<int> xs{10, -2, 22, -2, 22, -2, 22, 10};
        for (qsizetype index = 0; index < frames.size(); ++index) {
            // Eight frames span seven equal steps, so the times run 0, 1/7, 2/7 up to exactly 1.
            // Dividing by 8 would end the animation short of the last frame, the one that brings x
            // back to 10. The y value stays 5 throughout.
            QCOMPARE(frames.at(index).first, qreal(index) / 7);
            QCOMPARE(frames.at(index).second, QPoint(xs.at(index), 5));
        }
    }

    void switchingNetworksStartsOverAndDropsTheFirstJoin() {
        manager.gate = std::make_shared<CallGate>();
        // A failure shows best whether the old join still has a hold on the dialog: if its result
        // were not dropped, it would raise an alert about Cafe over Office's dialog.
        manager.failure = std::make_exception_ptr(NetworkingError::timedOut());
        auto dialog = wifiDialog(QStringLiteral("Cafe"));
        dialog->passwordField()->setText(QStringLiteral("cafe-pass"));
        dialog->showPasswordCheckbox()->setChecked(true);
        dialog->connectButton()->click();
        QVERIFY(joining(*dialog));
        // Closing is refused during a join, but changing the network is not: the dialog is idle at
        // once, although Cafe's call is still waiting at the gate.
        dialog->setNetwork(network(QStringLiteral("Office")), &manager);
        QVERIFY(idle(*dialog));
        QCOMPARE(dialog->passwordField()->text(), QString());
        QVERIFY(!dialog->showPasswordCheckbox()->isChecked());
        QVERIFY(dialog->titleLabel()->text().contains(QStringLiteral("Office")));
        QVERIFY(dialog->windowTitle().contains(QStringLiteral("Office")));
        // Cafe's join fails now: no alert, Office's dialog stays as it is.
        manager.gate->open();
        // Time for the late result to arrive and be dropped. With nothing expected to change, only
        // a fixed pause can be used.
        QTest::qWait(30);
        QVERIFY(windows.alerts.isEmpty());
        QVERIFY(idle(*dialog));
        QVERIFY(dialog->isVisible());
    }

    // A network name is shown plain, on one line, isolated and elided: in the title bar, in the dialog's
    // title (which never gets more lines or a wider window than the widest name gives) and in the error
    // alert's title.
    void hostileNetworkNamesStayPlainText_data() {
        QTest::addColumn<QString>("ssid");
        QTest::addColumn<bool>("shownAsItIs");
        QTest::newRow("markup") << QStringLiteral("<b>x</b>") << true;
        QTest::newRow("ampersand") << QStringLiteral("a&b") << true;
        QTest::newRow("title placeholder") << QStringLiteral("[*]") << true;
        QTest::newRow("format") << QStringLiteral("%1") << true;
        QTest::newRow("empty") << QString() << true;
        QTest::newRow("right-to-left override") << QStringLiteral("ab\u202Ecd") << false;
        QTest::newRow("multi-line") << QStringLiteral("a\nb\r\nc\u2028d") << false;
        // Each of these is one character but two UTF-16 units, 64 units in all, so this row also
        // covers shortening a name that consists wholly of surrogate pairs.
        QTest::newRow("32 emoji") << QStringLiteral("😀").repeated(32) << false;
        QTest::newRow("long") << QStringLiteral("W").repeated(32) << false;
    }
    void hostileNetworkNamesStayPlainText() {
        QFETCH(QString, ssid);
        QFETCH(bool, shownAsItIs);
        manager.failure = std::make_exception_ptr(NetworkingError::timedOut());
        const auto lines = [](QLabel* label) {
            // The height the label needs at its present width, in whole lines: the integer
            // division drops what is left over, so 40 pixels at a spacing of 18 count as 2 lines.
            return label->heightForWidth(label->width()) / label->fontMetrics().lineSpacing();
        };
        // The widest name: what every other name is measured against.
        auto widest = wifiDialog(QStringLiteral("W").repeated(32));
        QVERIFY(QTest::qWaitForWindowExposed(widest.get()));
        auto dialog = wifiDialog(ssid);
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        QCOMPARE(dialog->titleLabel()->textFormat(), Qt::PlainText);
        const QString title = dialog->titleLabel()->text();
        // An empty name stays empty: nothing to isolate.
        QVERIFY2(ssid.isEmpty() || (title.contains(isolateStart) && title.contains(isolateEnd)),
                 qPrintable(title));
        QVERIFY(!title.contains(u'\n') && !title.contains(QChar(0x2028)) && !title.contains(QChar(0x202E)));
        QVERIFY2(lines(dialog->titleLabel()) <= lines(widest->titleLabel()), qPrintable(title));
        // The widths must be equal, not merely no larger: the window keeps one width whatever the
        // name is. The height may shrink with a short name but not grow.
        QCOMPARE(dialog->width(), widest->width());
        QCOMPARE(dialog->sizeHint().width(), widest->sizeHint().width());
        QVERIFY(dialog->sizeHint().height() <= widest->sizeHint().height());

        // How the name enters a text: isolated, or nothing at all for an empty name.
        const QString isolatedName = ssid.isEmpty() ? QString() : isolateStart + ssid + isolateEnd;
        // Read from the platform window, which holds what the title bar gets. Qt takes "[*]" in a
        // widget's window title as the place for its modified mark, so the "[*]" row passes only
        // if the name was escaped on the way there.
        const QString windowTitle = dialog->windowHandle()->title();
        QVERIFY(ssid.isEmpty() || (windowTitle.startsWith(QStringLiteral("Connect to ") + isolateStart) &&
                                   windowTitle.endsWith(isolateEnd)));
        QVERIFY(!windowTitle.contains(u'\n') && !windowTitle.contains(QChar(0x202E)));
        if (shownAsItIs) {
            QCOMPARE(windowTitle, QStringLiteral("Connect to ") + isolatedName);
        }
        // Connect is enabled without a password, so the prepared time-out leads straight to the
        // alert whose title is examined next.
        dialog->connectButton()->click();
        QTRY_COMPARE(windows.alerts.size(), 1);
        const QString alertTitle = windows.alerts.first().title;
        QVERIFY(ssid.isEmpty() ||
                alertTitle.startsWith(QStringLiteral("Error Connecting To ") + isolateStart));
        QVERIFY(!alertTitle.contains(u'\n') && !alertTitle.contains(QChar(0x2028)));
        if (shownAsItIs) {
            QCOMPARE(alertTitle, QStringLiteral("Error Connecting To ") + isolatedName);
        }
        // The alert is no wider, and its title has no more lines, than with the widest name.
        const std::unique_ptr<QMessageBox> box(WindowManager::makeAlert(
            alertTitle, QStringLiteral("Timed out."), {{"OK", "\r"}}, AlertStyle::critical));
        // Built with the same message, button and style as the first box, so that the name in the
        // title is the only thing that can make their sizes differ.
        const std::unique_ptr<QMessageBox> widestBox(WindowManager::makeAlert(
            QStringLiteral("Error Connecting To ") + DialogText::line(QStringLiteral("W").repeated(32)),
            QStringLiteral("Timed out."), {{"OK", "\r"}}, AlertStyle::critical));
        // Both boxes must be on screen before they are measured, since a message box settles its
        // layout and size when it is shown.
        box->show();
        widestBox->show();
        QVERIFY(QTest::qWaitForWindowExposed(box.get()) && QTest::qWaitForWindowExposed(widestBox.get()));
        QVERIFY(box->width() <= widestBox->width());
        // Qt gives the main text label inside a QMessageBox this object name. The lookup depends
        // on that internal name, and findChild() returns null if no label has it.
        auto* boxTitle = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        QVERIFY(lines(boxTitle) <= lines(widestBox->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))));
        QVERIFY(!box->windowHandle()->title().contains(u'\n'));
    }

    void hiddenDialogHasItsOwnTitle() {
        WindowManager shown;
        shown.registerContent(WindowKind::connectHiddenNetwork,
                              [&](const WindowRequest&, QObject*) -> QObject* {
                                  return new ConnectHiddenNetworkViewController(windows, fast);
                              });
        shown.showConnectHiddenNetworkWindow(manager);
        QTRY_VERIFY(shown.isShown(WindowKind::connectHiddenNetwork));
        // Looked up through the window manager as a plain widget, because the title is wanted as
        // it stands after the manager has shown the window.
        auto* dialog = qobject_cast<QWidget*>(shown.window(WindowKind::connectHiddenNetwork));
        QCOMPARE(dialog->windowHandle()->title(), QStringLiteral("Join a Hidden Network"));
    }

    void hiddenDialogOpensWithTheFirstTypeAndConnectOff() {
        auto dialog = hiddenDialog();
        QComboBox* picker = dialog->securityTypePicker();
        // Other tests pick the security type by index, so this order is what they depend on: 0 and
        // 1 need a password, 2 does not. A new or moved entry changes the meaning of their
        // numbers.
        QCOMPARE(picker->count(), 3);
        QCOMPARE(picker->itemText(0), QStringLiteral("WPA2/WPA3"));
        QCOMPARE(picker->itemText(1), QStringLiteral("WPA/WPA2"));
        QCOMPARE(picker->itemText(2), QStringLiteral("None"));
        QCOMPARE(picker->currentIndex(), 0);
        QCOMPARE(dialog->focusWidget(), dialog->networkNameField());
        QVERIFY(!dialog->connectButton()->isEnabled());
        QVERIFY(dialog->passwordField()->isEnabled());
        QVERIFY(dialog->busyIndicator()->isHidden());

        // "None" empties and disables the password and its checkbox; a WPA type brings them back empty.
        dialog->networkNameField()->setText(QStringLiteral("AB"));
        dialog->passwordField()->setText(QStringLiteral("123456789"));
        // Two bytes of name and nine characters of password satisfy the WPA rule, so Connect comes
        // on without any further step. The state follows each edit.
        QVERIFY(dialog->connectButton()->isEnabled());
        picker->setCurrentIndex(2);
        QCOMPARE(dialog->passwordField()->text(), QString());
        QVERIFY(!dialog->passwordField()->isEnabled());
        QVERIFY(!dialog->showPasswordCheckbox()->isEnabled());
        // The password has just been emptied, yet Connect stays on, as "None" asks for a name
        // only.
        QVERIFY(dialog->connectButton()->isEnabled());
        picker->setCurrentIndex(1);
        QCOMPARE(dialog->passwordField()->text(), QString());
        QVERIFY(dialog->passwordField()->isEnabled());
        QVERIFY(dialog->showPasswordCheckbox()->isEnabled());
        // Back on a WPA type the empty password counts again, so the rule is worked out afresh
        // when the type changes and not only when a text does.
        QVERIFY(!dialog->connectButton()->isEnabled());
    }

    // A screen reader names the security picker by its label and reads the chosen type as its
    // value (Qt names a combo box by its chosen item), and the fields by their labels; the password
    // field, named by its placeholder, does not say it again as its description.
    void hiddenDialogNamesItsFieldsByTheirLabels() {
        auto dialog = hiddenDialog();
        QAccessibleInterface* picker = QAccessible::queryAccessibleInterface(dialog->securityTypePicker());
        QCOMPARE(picker->role(), QAccessible::ComboBox);
        QCOMPARE(picker->text(QAccessible::Name), QStringLiteral("Security:"));
        QCOMPARE(picker->text(QAccessible::Value), QStringLiteral("WPA2/WPA3"));
        dialog->securityTypePicker()->setCurrentIndex(2);
        // Read through the same interface as before the change, so the value is taken from the
        // picker at each question and not kept from the first one.
        QCOMPARE(picker->text(QAccessible::Value), QStringLiteral("None"));
        // A combo box hands out its list as a child. With a name and value of its own the picker
        // must still do so, or a screen reader could not reach the choices.
        QCOMPARE(picker->child(0)->object(), dialog->securityTypePicker()->view());
        QCOMPARE(QAccessible::queryAccessibleInterface(dialog->networkNameField())->text(QAccessible::Name),
                 QStringLiteral("Network name:"));
        QAccessibleInterface* password = QAccessible::queryAccessibleInterface(dialog->passwordField());
        QCOMPARE(password->text(QAccessible::Name), QStringLiteral("Password"));
        QCOMPARE(password->text(QAccessible::Description), QStringLiteral("Minimum 8 characters"));
    }

    // The name first; Tab goes name, security, password as drawn (not to Cancel before the
    // password): name, Tab, Tab, password, Return joins.
    void hiddenDialogFocusAndTabOrder() {
        auto dialog = hiddenDialog();
        QCOMPARE(activeFocus(*dialog), QStringLiteral("networkNameField"));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Attic"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), dialog->passwordField());
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("attic-pass"));
        // The walk starts and ends on the password field, so the Return that follows lands there,
        // with the name and the password already typed.
        QCOMPARE(tabOrder(), (QStringList{"showPasswordCheckbox", "cancelButton", "connectButton",
                                          "networkNameField", "securityTypePicker", "passwordField"}));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(manager.calls, QStringList{"connectToHiddenNetwork(Attic)"});
        QCOMPARE(manager.passwords, QStringList{"attic-pass"});
    }

    void hiddenConnectRule_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("enabled");
        // A network name holds at most 32 bytes, counted in UTF-8 and not in characters. The rows
        // sit on both sides of that limit and of the 8-character minimum for a password.
        const QString bytes32 = QStringLiteral("a").repeated(32);
        const QString bytes33 = QStringLiteral("a").repeated(33);
        const QString emoji8 = QStringLiteral("😀").repeated(8);        // 8 characters, 16 UTF-16 units
        const QString emoji7 = QStringLiteral("👍🏽").repeated(7); // 7 characters of two code points each
        QTest::newRow("no name, None") << QString() << 2 << QString() << false;
        QTest::newRow("1 byte, None") << "A" << 2 << QString() << true;
        QTest::newRow("32 bytes, None") << bytes32 << 2 << QString() << true;
        QTest::newRow("33 bytes, None") << bytes33 << 2 << QString() << false;
        // Four UTF-8 bytes each: 11 of them make 44 and are refused, although they are only 22
        // UTF-16 units. Eight make exactly 32 and are accepted in the next row.
        QTest::newRow("11 emoji (44 bytes), None")
            << QStringLiteral("😀").repeated(11) << 2 << QString() << false;
        QTest::newRow("8 emoji (32 bytes), None") << emoji8 << 2 << QString() << true;
        QTest::newRow("1 byte, WPA2, 7") << "A" << 0 << "1234567" << false;
        QTest::newRow("1 byte, WPA2, 8") << "A" << 0 << "12345678" << true;
        QTest::newRow("1 byte, WPA, 9") << "A" << 1 << "123456789" << true;
        QTest::newRow("32 bytes, WPA, 8") << bytes32 << 1 << "12345678" << true;
        QTest::newRow("33 bytes, WPA2, 9") << bytes33 << 0 << "123456789" << false;
        QTest::newRow("no name, WPA2, 9") << QString() << 0 << "123456789" << false;
        QTest::newRow("WPA2, 8 emoji") << "A" << 0 << emoji8 << true;
        // These are 7 characters to the eye but 14 code points and 28 UTF-16 units. A count by
        // either of the other measures would pass the minimum of 8, so the row holds the rule to
        // whole characters.
        QTest::newRow("WPA2, 7 emoji with modifiers") << "A" << 0 << emoji7 << false;
        // A name nobody can read is refused; readable text is taken as it is (up to 32 bytes).
        for (const SsidSamples::Sample& sample : SsidSamples::all()) {
            // Type 2 needs no password, so each sample is judged by its name alone. The prefix
            // sets these rows apart from the handwritten ones in the test output.
            QTest::newRow(qPrintable(QStringLiteral("scanned names: ") + QLatin1String(sample.tag)))
                << sample.ssid << 2 << QString() << (sample.readable && sample.ssid.toUtf8().size() <= 32);
        }
    }
    void hiddenConnectRule() {
        QFETCH(QString, name);
        QFETCH(int, type);
        QFETCH(QString, password);
        QFETCH(bool, enabled);
        auto dialog = hiddenDialog();
        // The type goes first, because choosing "None" empties and disables the password field;
        // set last, it would wipe what the row had put in. For the same reason the password is
        // only entered where the field takes input.
        dialog->securityTypePicker()->setCurrentIndex(type);
        dialog->networkNameField()->setText(name);
        if (dialog->passwordField()->isEnabled()) {
            dialog->passwordField()->setText(password);
        }
        QCOMPARE(dialog->connectButton()->isEnabled(), enabled);
    }

    void hiddenJoinSendsNameAndPasswordAndClosesOnSuccess() {
        manager.gate = std::make_shared<CallGate>();
        auto dialog = hiddenDialog();
        dialog->networkNameField()->setText(QStringLiteral("Attic"));
        dialog->securityTypePicker()->setCurrentIndex(2);
        dialog->connectButton()->click();
        // This dialog disables all its inputs during a join, while the Wi-Fi one only makes its
        // password read-only. The password and its checkbox are off already because of "None". The
        // failure message names the control that was left usable.
        for (QWidget* control : QList<QWidget*>{dialog->networkNameField(), dialog->passwordField(),
                                                dialog->showPasswordCheckbox(), dialog->securityTypePicker(),
                                                dialog->cancelButton(), dialog->connectButton()}) {
            QVERIFY2(!control->isEnabled(), qPrintable(control->objectName()));
        }
        QVERIFY(dialog->busyIndicator()->isVisible());
        QCOMPARE(manager.calls, QStringList{"connectToHiddenNetwork(Attic)"});
        // One entry that is empty, not an empty list: an open network is still sent with a
        // password, and that password is blank.
        QCOMPARE(manager.passwords, QStringList{QString()});
        manager.gate->open();
        QTRY_VERIFY(!dialog->isVisible());
        QVERIFY(windows.alerts.isEmpty());
        // Reopened: empty and idle again.
        dialog->show();
        QCOMPARE(dialog->networkNameField()->text(), QString());
        QCOMPARE(dialog->securityTypePicker()->currentIndex(), 0);
        QVERIFY(!dialog->connectButton()->isEnabled());
        QVERIFY(dialog->networkNameField()->isEnabled());
        QVERIFY(dialog->busyIndicator()->isHidden());
    }

    // Each opening starts empty, whatever the last one left (closed by Cancel, Escape or the
    // title bar): what is typed then is exactly what is joined.
    void hiddenDialogOpensEmptyEveryTime_data() {
        QTest::addColumn<int>("close"); // 0 Cancel, 1 Escape, 2 the title bar
        QTest::newRow("after Cancel") << 0;
        QTest::newRow("after Escape") << 1;
        QTest::newRow("after the title bar's close") << 2;
    }
    void hiddenDialogOpensEmptyEveryTime() {
        QFETCH(int, close);
        auto dialog = hiddenDialog();
        QCOMPARE(activeFocus(*dialog), QStringLiteral("networkNameField"));
        // Every input is moved away from its opening state: name, type, password and the checkbox.
        // Anything that survives the closing then shows up in the comparisons below.
        QTest::keyClicks(dialog->networkNameField(), QStringLiteral("abc"));
        dialog->securityTypePicker()->setCurrentIndex(1);
        dialog->passwordField()->setText(QStringLiteral("12345678"));
        dialog->showPasswordCheckbox()->setChecked(true);
        if (close == 0) {
            dialog->cancelButton()->click();
        } else if (close == 1) {
            // The key goes to the password field, so Escape has to get past a text field that has
            // its own key handling.
            QTest::keyClick(dialog->passwordField(), Qt::Key_Escape);
        } else {
            dialog->close();
        }
        QVERIFY(!dialog->isVisible());
        QVERIFY(manager.calls.isEmpty());

        dialog->show();
        QCOMPARE(dialog->networkNameField()->text(), QString());
        QCOMPARE(dialog->securityTypePicker()->currentText(), QStringLiteral("WPA2/WPA3"));
        QCOMPARE(dialog->passwordField()->text(), QString());
        QVERIFY(dialog->passwordField()->isEnabled());
        QVERIFY(!dialog->showPasswordCheckbox()->isChecked());
        QVERIFY(!dialog->connectButton()->isEnabled());
        QCOMPARE(activeFocus(*dialog), QStringLiteral("networkNameField"));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Attic"));
        // "None" is chosen so that Return in the name field can join without a password. The
        // recorded call must name exactly "Attic"; a leftover "abc" would show in it.
        dialog->securityTypePicker()->setCurrentIndex(2);
        QTest::keyClick(dialog->networkNameField(), Qt::Key_Return);
        QCOMPARE(manager.calls, QStringList{"connectToHiddenNetwork(Attic)"});
    }

    // A name of white space is refused before any request, however Connect is asked for.
    void hiddenJoinOfABlankNameSendsNothing() {
        auto dialog = hiddenDialog();
        QTest::keyClicks(dialog->networkNameField(), QStringLiteral(" "));
        dialog->securityTypePicker()->setCurrentIndex(2);
        QVERIFY(!dialog->connectButton()->isEnabled());
        // Three ways past the rule: Return in the field, a click on the disabled button, and the
        // join method itself. The last one does not go through the button at all, so the method
        // has to check the name on its own.
        QTest::keyClick(dialog->networkNameField(), Qt::Key_Return);
        dialog->connectButton()->click();
        dialog->joinHiddenNetwork();
        QTest::qWait(10);
        QVERIFY(manager.calls.isEmpty());
        QVERIFY(dialog->isVisible());
        QVERIFY(dialog->busyIndicator()->isHidden());
    }

    // Escape is Cancel in both dialogs: closed, nothing sent; while a join runs (Cancel disabled)
    // it does nothing.
    void escapeIsCancel_data() {
        QTest::addColumn<bool>("hidden");
        QTest::newRow("password dialog") << false;
        QTest::newRow("hidden-network dialog") << true;
    }
    void escapeIsCancel() {
        QFETCH(bool, hidden);
        // Held as the common base so that one body serves both dialogs. The hidden one gets its
        // name before it is moved in, since the base offers no name field.
        std::unique_ptr<JoinDialog> dialog;
        if (hidden) {
            auto made = hiddenDialog();
            made->networkNameField()->setText(QStringLiteral("Attic"));
            dialog = std::move(made);
        } else {
            dialog = wifiDialog();
        }
        dialog->passwordField()->setText(QStringLiteral("attic-pass"));
        QTest::keyClick(dialog->passwordField(), Qt::Key_Escape);
        QVERIFY(!dialog->isVisible());
        QCOMPARE(dialog->passwordField()->text(), QString());
        QTest::qWait(10);
        QVERIFY(manager.calls.isEmpty());

        // Put in place only now, for the second half: the first half needs no join, this one needs
        // a join that stays open while Escape is pressed.
        manager.gate = std::make_shared<CallGate>();
        dialog->show();
        if (auto* hiddenOne = qobject_cast<ConnectHiddenNetworkViewController*>(dialog.get())) {
            // Has to be typed again, because opening the dialog emptied it. The password dialog
            // keeps its network through the reopening and needs only the password.
            hiddenOne->networkNameField()->setText(QStringLiteral("Attic"));
        }
        dialog->passwordField()->setText(QStringLiteral("attic-pass"));
        dialog->connectButton()->click();
        QVERIFY(dialog->isJoining());
        // Sent to the dialog and not to a field: the hidden-network dialog disables its fields
        // during a join, and a disabled widget takes no keys.
        QTest::keyClick(dialog.get(), Qt::Key_Escape);
        QVERIFY(dialog->isVisible());
        manager.gate->open();
        QTRY_VERIFY(!dialog->isVisible());
        // One call for the whole test: the cancelled first half sent nothing, and Escape during
        // the join neither stopped it nor started another.
        QCOMPARE(manager.calls.size(), 1);
    }

    // A screen reader is told each dialog as a dialog named by its title.
    void toldAsADialog() {
        WindowManager shown;
        shown.registerContent(WindowKind::connectWifi,
                              [&](const WindowRequest& request, QObject*) -> QObject* {
                                  auto* dialog = new ConnectWifiViewController(windows, saved, fast);
                                  dialog->setNetwork(*request.network, &manager);
                                  return dialog;
                              });
        shown.registerContent(WindowKind::connectHiddenNetwork,
                              [&](const WindowRequest&, QObject*) -> QObject* {
                                  return new ConnectHiddenNetworkViewController(windows, fast);
                              });
        shown.showConnectWifiWindow(network(QStringLiteral("Cafe")), manager);
        shown.showConnectHiddenNetworkWindow(manager);
        // Both windows are open together here, so each must carry its own title. The check that
        // the title is not empty keeps the name comparison from passing on two empty strings.
        for (const WindowKind kind : {WindowKind::connectWifi, WindowKind::connectHiddenNetwork}) {
            QTRY_VERIFY(shown.isShown(kind));
            auto* window = qobject_cast<QWidget*>(shown.window(kind));
            QAccessibleInterface* dialog = QAccessible::queryAccessibleInterface(window);
            QCOMPARE(dialog->role(), QAccessible::Dialog);
            QVERIFY(!window->windowTitle().isEmpty());
            QCOMPARE(dialog->text(QAccessible::Name), window->windowTitle());
        }
    }

    // The kinds are 0 for a critical GenericAPIError, 1 for the same error not critical, and 2 for
    // an exception of another type. An empty title stands for "no alert".
    void hiddenFailures_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::newRow("critical system error") << 0 << "Connection Error"
                                               << "The Orbel refused.";
        QTest::newRow("non-critical system error") << 1 << QString() << QString();
        QTest::newRow("other error") << 2 << "Unexpected Connection Error"
                                     << "An unexpected error has occurred. Please try again.";
    }
    void hiddenFailures() {
        QFETCH(int, kind);
        QFETCH(QString, title);
        QFETCH(QString, message);
        GenericAPIError error(QStringLiteral("The Orbel refused."));
        error.critical = kind == 0;
        // The std::runtime_error carries the text "boom", yet the alert must show the general
        // message: text from an unexpected exception does not reach the user.
        manager.failure =
            kind == 2 ? std::make_exception_ptr(std::runtime_error("boom")) : std::make_exception_ptr(error);
        auto dialog = hiddenDialog();
        dialog->networkNameField()->setText(QStringLiteral("Attic"));
        dialog->passwordField()->setText(QStringLiteral("12345678"));
        dialog->connectButton()->click();
        // Cancel coming back marks the end of the join in every row. Waiting for an alert would
        // not do, as the non-critical row has none; the short pause afterwards gives a wrong one
        // time to appear.
        QTRY_VERIFY(dialog->cancelButton()->isEnabled());
        QTest::qWait(10);
        if (title.isEmpty()) {
            QVERIFY(windows.alerts.isEmpty());
        } else {
            QCOMPARE(windows.alerts.size(), 1);
            QCOMPARE(windows.alerts.first().title, title);
            QCOMPARE(windows.alerts.first().message, message);
            QCOMPARE(windows.alerts.first().buttons.first().title, QStringLiteral("OK"));
            QCOMPARE(windows.alerts.first().style, AlertStyle::critical);
        }
        // The same for all three kinds, including the silent one: the dialog stays open, usable
        // again and with its password kept, ready for another try.
        QVERIFY(dialog->isVisible());
        QVERIFY(dialog->connectButton()->isEnabled());
        QVERIFY(dialog->networkNameField()->isEnabled());
        QVERIFY(dialog->busyIndicator()->isHidden());
        QCOMPARE(dialog->passwordField()->text(), QStringLiteral("12345678"));
        QTRY_COMPARE(dialog->contentFrame()->pos(), QPoint(0, 0));
    }
};

// The tests create widgets, so they need a QApplication; the application classes without widget
// support would not do.
ORBEL_TEST_MAIN_WITH(QApplication, TestJoinDialogs)
#include "tst_joindialogs.moc"
