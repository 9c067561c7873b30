// Joining a network: the connect view model's outcomes and password rules, autofill, and the Wi-Fi
// screen's decisions (sheet or direct join) over a networks view model.
#include "FakeDeviceManager.h"
#include "FakeSavedWifiPasswords.h"
#include "FakeWifiNetworkManager.h"
#include "NetworkConnectViewModel.h"
#include "NetworkManagerError.h"
#include "NetworkTestData.h"
#include "NetworkingError.h"
#include "NetworksViewModel.h"
#include "UserSettingsManager.h"
#include "WifiNetworkListModel.h"
#include "WifiNetworkText.h"
#include "WifiNetworksController.h"

#include "TestEnvironment.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

using namespace NetworkTestData;

// Lets a network be the type of a test data column. The same holds for the exception pointer
// below, whose null value means that the join succeeds.
Q_DECLARE_METATYPE(WifiNetwork)
Q_DECLARE_METATYPE(std::exception_ptr)

namespace {

// The waits of 20 and 30 ms in the autofill test are chosen to outlast this delay; raise them
// together with it.
constexpr NetworkConnectTimings fastTimings{std::chrono::milliseconds(5)};

// Records the connect view model's published changes in order, by name.
struct ChangeLog {
    QStringList events;
    // The lambdas hold pointers to the log and the model and have no context object, so they stay
    // connected as long as the model lives. The log must exist for as long as the model can emit.
    explicit ChangeLog(NetworkConnectViewModel& model) {
        // Logs the value at the time of the signal, not a change of it. A signal sent while the
        // value is already false adds another "idle".
        QObject::connect(&model, &NetworkConnectViewModel::isConnectingChanged, [this, &model] {
            events.append(model.isConnecting() ? QStringLiteral("connecting") : QStringLiteral("idle"));
        });
        QObject::connect(&model, &NetworkConnectViewModel::connectionCompleteChanged,
                         [this] { events.append(QStringLiteral("complete")); });
        QObject::connect(&model, &NetworkConnectViewModel::errorChanged,
                         [this, &model] { events.append(QStringLiteral("error:") + model.errorMessage()); });
    }
};

// Counts whole units, each of which may take several UTF-16 code units. The thumbs-up with its
// modifier takes 4, so 8 of them make a string of size 32 that a reader sees as 8 characters.
QString repeated(const QString& unit, int count) {
    QString text;
    for (int i = 0; i < count; ++i) {
        text += unit;
    }
    return text;
}

} // namespace

class TestNetworkConnect : public QObject {
    Q_OBJECT

private slots:
    // The settings object is shared by the whole process and these values are set once, not before
    // each test. A test that changes one has to put it back.
    void initTestCase() {
        UserSettingsManager::shared().setAutofillPassword(true);
        UserSettingsManager::shared().setAutofillPasswordWarning(true);
    }

    void joinOutcomes_data();
    void joinOutcomes();
    void retryKeepsTheOldErrorAndOneJoinRunsAtATime();
    void laterFailureOfTheAcceptedJoinBringsTheFormBack();
    void passwordRules_data();
    void passwordRules();
    void autofill();
    void displayNames_data();
    void displayNames();
    void listModelKeepsUnchangedRows();
    void screenDecisions_data();
    void screenDecisions();
    void sheetClosesWhenTheUplinkConnects();
    void failedDirectJoinCanBeRetriedByClicking();
};

void TestNetworkConnect::joinOutcomes_data() {
    QTest::addColumn<WifiNetwork>("network");
    QTest::addColumn<QString>("password");
    QTest::addColumn<std::exception_ptr>("failure");
    QTest::addColumn<QString>("call");
    QTest::addColumn<QStringList>("events");

    const QString cafe = QStringLiteral("Cafe");
    // The recorded call ends in a space because an empty password follows the name. On success the
    // connecting signal comes once more after "complete", with the value already false, which
    // gives the second "idle".
    QTest::newRow("unsaved open, nothing typed")
        << scanned(cafe, 70, false) << QString() << std::exception_ptr() << QStringLiteral("connect Cafe ")
        << QStringList{QStringLiteral("connecting"), QStringLiteral("idle"), QStringLiteral("complete"),
                       QStringLiteral("idle")};
    // The saved entry decides the way in: the typed text appears nowhere in the recorded call.
    QTest::newRow("saved: joined by its entry, without the password")
        << saved(QStringLiteral("Home"), 4) << QStringLiteral("typed-but-unused") << std::exception_ptr()
        << QStringLiteral("initiate Home keep")
        << QStringList{QStringLiteral("connecting"), QStringLiteral("idle"), QStringLiteral("complete"),
                       QStringLiteral("idle")};
    // This error's own text is shown unchanged, so the expected event is built from the same
    // object that the fake throws.
    const NetworkManagerError tooShort = NetworkManagerError::insufficientPasswordLength(cafe);
    QTest::newRow("the system's own error")
        << scanned(cafe) << QStringLiteral("1234567") << std::make_exception_ptr(tooShort)
        << QStringLiteral("connect Cafe 1234567")
        << QStringList{QStringLiteral("connecting"), QStringLiteral("idle"),
                       QStringLiteral("error:") + tooShort.localizedErrorMessage()};
    QTest::newRow("timed out: a message, not the log form")
        << scanned(cafe) << QStringLiteral("password1")
        << std::make_exception_ptr(NetworkingError::timedOut()) << QStringLiteral("connect Cafe password1")
        << QStringList{QStringLiteral("connecting"), QStringLiteral("idle"),
                       QStringLiteral("error:The Orbel did not answer in time. Try again.")};
    // The detail "ssl handshake" must not reach the user. The message is the general one for the
    // network's name, the same that cannotConnectToNetwork gives.
    QTest::newRow("unknown transport failure")
        << scanned(cafe) << QStringLiteral("password1")
        << std::make_exception_ptr(NetworkingError::unknown(QStringLiteral("ssl handshake")))
        << QStringLiteral("connect Cafe password1")
        << QStringList{QStringLiteral("connecting"), QStringLiteral("idle"),
                       QStringLiteral("error:") +
                           NetworkManagerError::cannotConnectToNetwork(cafe).localizedErrorMessage()};
}

void TestNetworkConnect::joinOutcomes() {
    QFETCH(WifiNetwork, network);
    QFETCH(QString, password);
    QFETCH(std::exception_ptr, failure);
    FakeWifiNetworkManager manager;
    FakeSavedWifiPasswords passwords;
    manager.joinError = failure;
    NetworkConnectViewModel model(&manager, network, passwords, fastTimings);
    model.setPassword(password);
    // Attached after the password is set, so the list holds only what connect() causes.
    ChangeLog log(model);

    model.connect();
    QFETCH(QStringList, events);
    // Compares the whole list, so a missing, extra or misplaced event fails the row. A failure
    // must end in "idle" before its error is published.
    QTRY_COMPARE(log.events, events);
    QVERIFY(!model.isConnecting());
    QCOMPARE(model.hasError(), bool(failure));
    QCOMPARE(model.connectionComplete(), !failure);
    // value(0) gives an empty string when no call was recorded, so the row fails on the comparison
    // instead of reading past the end.
    QTEST(manager.calls.value(0), "call");
    QVERIFY(!model.errorMessage().contains(QStringLiteral("NetworkingError")));
}

void TestNetworkConnect::retryKeepsTheOldErrorAndOneJoinRunsAtATime() {
    FakeWifiNetworkManager manager;
    FakeSavedWifiPasswords passwords;
    manager.joinError = std::make_exception_ptr(NetworkingError::unreachable());
    NetworkConnectViewModel model(&manager, scanned(QStringLiteral("Cafe")), passwords, fastTimings);
    model.setPassword(QStringLiteral("password1"));
    model.connect();
    QTRY_VERIFY(model.hasError());
    const QString first = model.errorMessage();

    // The next join would succeed, but the gate holds it open. That keeps the model in its
    // connecting state while the checks below run.
    manager.joinError = nullptr;
    manager.gate = std::make_shared<CallGate>();
    model.connect();
    QVERIFY(model.isConnecting());
    // Starting a retry does not clear the message of the failed attempt.
    QCOMPARE(model.errorMessage(), first);
    model.connect(); // ignored while the first runs
    model.submit();
    // The failed join and the held one make two. Neither connect() nor submit() adds a call while
    // a join is running.
    QCOMPARE(manager.calls.size(), 2);
    manager.gate->open();
    QTRY_VERIFY(model.connectionComplete());
    QCOMPARE(model.errorMessage(), first); // a success does not clear it; the complete view shows
}

void TestNetworkConnect::laterFailureOfTheAcceptedJoinBringsTheFormBack() {
    FakeWifiNetworkManager manager;
    FakeSavedWifiPasswords passwords;
    NetworkConnectViewModel model(&manager, scanned(QStringLiteral("Cafe")), passwords, fastTimings);
    model.setPassword(QStringLiteral("password1"));
    model.connect();
    QTRY_VERIFY(model.connectionComplete());

    // A failure of another network must leave the accepted join alone. Events are processed before
    // the check, so that a queued reaction would have had its chance to show.
    manager.setState(NetworkState::connectingFailed(scanned(QStringLiteral("Other")), QStringLiteral("x")));
    QCoreApplication::processEvents();
    QVERIFY(model.connectionComplete());
    // The same state for this model's own network takes the completion back, and an error replaces
    // it. The message is built from the network's name, not from the "x" in the state.
    manager.setState(NetworkState::connectingFailed(scanned(QStringLiteral("Cafe")), QStringLiteral("x")));
    QTRY_VERIFY(!model.connectionComplete());
    QCOMPARE(model.errorMessage(),
             NetworkManagerError::cannotConnectToNetwork(QStringLiteral("Cafe")).localizedErrorMessage());
}

void TestNetworkConnect::passwordRules_data() {
    QTest::addColumn<WifiNetwork>("network");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("connectDisabled");
    QTest::addColumn<bool>("returnJoins");

    // The two expected columns differ on purpose: connectDisabled is about the Connect button and
    // returnJoins about submit(). Both follow the length from 8 to 64 for a secured network that
    // is not saved.
    const WifiNetwork secured = scanned(QStringLiteral("Cafe"));
    const QString thumbsUp = QStringLiteral("\U0001F44D\U0001F3FD"); // with a skin-tone modifier
    const QString eAcute = QStringLiteral("e\u0301");                // e and a combining accent
    QTest::newRow("7") << secured << repeated(QStringLiteral("a"), 7) << true << false;
    QTest::newRow("8") << secured << repeated(QStringLiteral("a"), 8) << false << true;
    QTest::newRow("64") << secured << repeated(QStringLiteral("a"), 64) << false << true;
    QTest::newRow("65") << secured << repeated(QStringLiteral("a"), 65) << true << false;
    // Length is counted in characters as the user sees them. These 8 take 32 UTF-16 units; the 7
    // of the next row take 28 units or 14 code points and are still too short.
    QTest::newRow("8 emoji with modifiers") << secured << repeated(thumbsUp, 8) << false << true;
    QTest::newRow("7 emoji with modifiers") << secured << repeated(thumbsUp, 7) << true << false;
    // 64 visible characters are 128 code points here, so a limit on units or code points would
    // refuse a password that has to pass.
    QTest::newRow("64 combining") << secured << repeated(eAcute, 64) << false << true;
    QTest::newRow("65 combining") << secured << repeated(eAcute, 65) << true << false;
    // A saved network needs no password for the button to work, but Return does not join it.
    QTest::newRow("saved, empty") << saved(QStringLiteral("Home"), 1) << QString() << false << false;
    // The upper limit of 64 does not disable the button for an open network, though Return starts
    // no join here either.
    QTest::newRow("open, 65") << scanned(QStringLiteral("Free"), 70, false)
                              << repeated(QStringLiteral("a"), 65) << false << false;
}

void TestNetworkConnect::passwordRules() {
    QFETCH(WifiNetwork, network);
    QFETCH(QString, password);
    FakeWifiNetworkManager manager;
    FakeSavedWifiPasswords passwords;
    NetworkConnectViewModel model(&manager, network, passwords, fastTimings);
    model.setPassword(password);
    QTEST(model.connectDisabled(), "connectDisabled");
    // The call list is read straight afterwards, with no waiting: submit() has to reach the
    // manager before it returns.
    model.submit();
    QTEST(!manager.calls.isEmpty(), "returnJoins");
}

void TestNetworkConnect::autofill() {
    FakeWifiNetworkManager manager;
    FakeSavedWifiPasswords passwords;
    passwords.passwords.insert(QStringLiteral("Cafe"), QStringLiteral("from-the-keyring"));
    passwords.passwords.insert(QStringLiteral("Short"), QStringLiteral("1234"));

    NetworkConnectViewModel none(&manager, scanned(QStringLiteral("Unknown")), passwords, fastTimings);
    // Typed text must survive an autofill that finds nothing for the network.
    none.setPassword(QStringLiteral("typed"));
    none.autofillPassword();
    // Long enough for the lookup and the 5 ms delay to pass, so a late overwrite of the typed text
    // would be seen.
    QTest::qWait(20);
    QCOMPARE(none.password(), QStringLiteral("typed"));
    QVERIFY(!none.showAutofill());

    // Filled and joined after the delay.
    NetworkConnectViewModel cafe(&manager, scanned(QStringLiteral("Cafe")), passwords, fastTimings);
    // The lookup of the saved password answers later, so its result has to be waited for before
    // showAutofill() is checked.
    QTRY_VERIFY(cafe.systemPasswordAvailable());
    QVERIFY(cafe.showAutofill());
    // showAutofill() follows the setting while the model lives, not just at its construction. It
    // is turned back on because the rest of the test and the later ones expect it.
    UserSettingsManager::shared().setAutofillPassword(false);
    QVERIFY(!cafe.showAutofill());
    UserSettingsManager::shared().setAutofillPassword(true);
    cafe.authorizeAutofill();
    QTRY_COMPARE(manager.calls, QStringList{QStringLiteral("connect Cafe from-the-keyring")});

    // The sheet closed before the delay ran out: no join.
    NetworkConnectViewModel closed(&manager, scanned(QStringLiteral("Cafe")), passwords, fastTimings);
    closed.authorizeAutofill();
    // Waits for the filled password and then closes the sheet, so that the closing falls between
    // the filling and the delayed join.
    QTRY_COMPARE(closed.password(), QStringLiteral("from-the-keyring"));
    closed.sheetClosed();
    // A saved password that the Connect rule refuses: filled, not joined.
    NetworkConnectViewModel tooShort(&manager, scanned(QStringLiteral("Short")), passwords, fastTimings);
    tooShort.authorizeAutofill();
    QTRY_COMPARE(tooShort.password(), QStringLiteral("1234"));
    // Outlasts the delays of both the closed and the short-password model before the calls are
    // counted.
    QTest::qWait(30);
    // The one call is the join of "Cafe" made earlier; the two later models have added none.
    QCOMPARE(manager.calls.size(), 1);
}

void TestNetworkConnect::displayNames_data() {
    QTest::addColumn<QString>("ssid");
    QTest::addColumn<QString>("shown");
    QTest::newRow("plain") << QStringLiteral("Home") << QStringLiteral("Home");
    // C3 A9 is the UTF-8 form of é, so the two escapes together make one character.
    QTest::newRow("encoded") << QStringLiteral("Caf%C3%A9") << QStringLiteral("Caf\u00e9");
    // A percent sign without two hex digits behind it is no escape, and the name is shown as it
    // is.
    QTest::newRow("bare percent") << QStringLiteral("50% off") << QStringLiteral("50% off");
    // The name must come through unchanged even though it looks like a placeholder of
    // QString::arg().
    QTest::newRow("placeholder") << QStringLiteral("%1") << QStringLiteral("%1");
    // The byte FF cannot occur in UTF-8. The whole name stays in its encoded form instead of
    // showing a replacement character.
    QTest::newRow("not UTF-8") << QStringLiteral("a%FFb") << QStringLiteral("a%FFb");
    // Characters beyond ASCII that are already in the name stay whole while the %20 beside them
    // becomes a space.
    QTest::newRow("emoji kept") << QStringLiteral("\U0001F600%20x") << QStringLiteral("\U0001F600 x");
    QTest::newRow("markup untouched") << QStringLiteral("<b>x</b>") << QStringLiteral("<b>x</b>");
}

void TestNetworkConnect::displayNames() {
    QFETCH(QString, ssid);
    QTEST(WifiNetworkText::displayName(ssid), "shown");
}

void TestNetworkConnect::listModelKeepsUnchangedRows() {
    WifiNetworkListModel list;
    // Checks the model's signals and indexes during each change, so a wrong row range fails the
    // test even where the final list is right.
    QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QList<WifiNetwork> networks;
    for (int i = 0; i < 200; ++i) {
        networks.append(scanned(QStringLiteral("Net %1").arg(i), 30 + i % 60));
    }
    list.setNetworks(networks);
    QCOMPARE(list.count(), 200);

    QSignalSpy removed(&list, &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(&list, &QAbstractItemModel::rowsInserted);
    QSignalSpy reset(&list, &QAbstractItemModel::modelReset);
    QList<WifiNetwork> next = networks;
    // Shifts the later rows up by one, so index 50 below holds the former row 51, "Net 51". Its
    // value was 30 + 51 = 81 and becomes 99.
    next.removeAt(10);
    next[50] = scanned(QStringLiteral("Net 51"), 99); // a changed value is a new row
    next.append(scanned(QStringLiteral("New"), 70));
    list.setNetworks(next);
    QCOMPARE(list.networks(), next);
    QCOMPARE(reset.count(), 0);
    // "Net 10" and the old "Net 51" go; the new "Net 51" and "New" come. The other rows keep their
    // place without a signal, so a view does not lose its state for them.
    QCOMPARE(removed.count(), 2);
    QCOMPARE(inserted.count(), 2);
    QCOMPARE(list.data(list.index(0), WifiNetworkListModel::SignalTextRole).toString(),
             QStringLiteral("Poor Signal"));
    // With its optional values unset the network still gets a row: the text says that the signal
    // is unknown, while the icon falls back to the poor-strength one.
    WifiNetwork bare{QStringLiteral("Bare"), std::nullopt, std::nullopt, std::nullopt};
    list.setNetworks({bare});
    QCOMPARE(list.data(list.index(0), WifiNetworkListModel::SignalTextRole).toString(),
             QStringLiteral("Unknown Signal"));
    QCOMPARE(list.data(list.index(0), WifiNetworkListModel::IconNameRole).toString(),
             QStringLiteral("WifiAvailablePoorStrength"));
}

void TestNetworkConnect::screenDecisions_data() {
    QTest::addColumn<WifiNetwork>("network");
    QTest::addColumn<bool>("sheet");
    QTest::addColumn<QStringList>("calls");
    QTest::newRow("connected: nothing") << joined(QStringLiteral("Home")) << false << QStringList();
    // The one row that expects a sheet: a secured network without a saved entry needs a password
    // first, so nothing may be sent yet.
    QTest::newRow("unsaved secured: the sheet") << scanned(QStringLiteral("Cafe")) << true << QStringList();
    QTest::newRow("saved secured: joined at once")
        << saved(QStringLiteral("Office"), 3) << false << QStringList{QStringLiteral("initiate Office keep")};
    QTest::newRow("unsaved open: joined at once") << scanned(QStringLiteral("Free"), 70, false) << false
                                                  << QStringList{QStringLiteral("connect Free ")};
}

void TestNetworkConnect::screenDecisions() {
    QFETCH(WifiNetwork, network);
    FakeWifiNetworkManager manager;
    FakeDeviceManager device;
    FakeSavedWifiPasswords passwords;
    // Keeps a direct join pending. If it ended during the checks, the selection could be cleared
    // and the equal write below would count as a new choice.
    manager.gate = std::make_shared<CallGate>();
    NetworksViewModel model(manager, device, passwords, fastTimings);
    WifiNetworksController screen;
    screen.setModel(&model);

    model.setSelectedNetwork(network);
    QVERIFY(!screen.connectModalOpen());
    // Selecting a network does not act at once. The decision comes with the event loop, so neither
    // the sheet nor a call may be there yet.
    QVERIFY(manager.calls.isEmpty()); // one turn later
    QTest::qWait(1);
    QCoreApplication::processEvents();
    QTEST(screen.connectModalOpen(), "sheet");
    QTEST(manager.calls, "calls");
    // The sheet's model is exposed only while the sheet is open; a direct join leaves it null.
    QCOMPARE(screen.sheetModel(), screen.connectModalOpen() ? model.connectViewModel() : nullptr);

    // An equal write does not react again.
    model.setSelectedNetwork(network);
    QCoreApplication::processEvents();
    QTEST(manager.calls, "calls");

    // Cancelling has to clear the selection too. Otherwise choosing the same network would be an
    // equal write, and the sheet would not open a second time.
    if (screen.connectModalOpen()) {
        screen.cancelSheet();
        QVERIFY(!screen.connectModalOpen());
        QVERIFY(!model.hasSelectedNetwork());
        model.setSelectedNetwork(network); // the same network again opens it again
        QTRY_VERIFY(screen.connectModalOpen());
    }
    // Releases the join that a direct row left waiting at the gate.
    manager.gate->open();
}

void TestNetworkConnect::sheetClosesWhenTheUplinkConnects() {
    FakeWifiNetworkManager manager;
    FakeDeviceManager device;
    FakeSavedWifiPasswords passwords;
    // The uplink is up before the sheet opens, so being connected cannot by itself be the reason
    // to close it.
    manager.connection = wifiConnection(QStringLiteral("Old"));
    manager.state = NetworkState::connected(manager.connection);
    NetworksViewModel model(manager, device, passwords, fastTimings);
    WifiNetworksController screen;
    screen.setModel(&model);
    model.setSelectedNetwork(scanned(QStringLiteral("Cafe")));
    QTRY_VERIFY(screen.connectModalOpen());

    // Already connected: another connected state does not close it.
    manager.setState(NetworkState::connected(manager.connection));
    QCoreApplication::processEvents();
    QVERIFY(screen.connectModalOpen());
    // Leaves the connected state first. The sheet closes on the change into it, and events are
    // processed here so that this step is seen before the next one.
    manager.setState(NetworkState::connecting(scanned(QStringLiteral("Cafe"))));
    QCoreApplication::processEvents();
    // Set before the state, because the state is built from this connection.
    manager.connection = wifiConnection(QStringLiteral("Cafe"));
    manager.setState(NetworkState::connected(manager.connection));
    QTRY_VERIFY(!screen.connectModalOpen());
}

void TestNetworkConnect::failedDirectJoinCanBeRetriedByClicking() {
    FakeWifiNetworkManager manager;
    FakeDeviceManager device;
    FakeSavedWifiPasswords passwords;
    manager.joinError = std::make_exception_ptr(NetworkingError::timedOut());
    NetworksViewModel model(manager, device, passwords, fastTimings);
    WifiNetworksController screen;
    screen.setModel(&model);
    const WifiNetwork office = saved(QStringLiteral("Office"), 3);

    model.setSelectedNetwork(office);
    QTRY_COMPARE(manager.calls.size(), 1);
    // The failed direct join clears the selection, which makes the next write a change again. With
    // "Office" still selected, the second click would be ignored and no second call would come.
    QTRY_VERIFY(!model.hasSelectedNetwork());
    model.setSelectedNetwork(office);
    QTRY_COMPARE(manager.calls.size(), 2);
}

ORBEL_TEST_MAIN(TestNetworkConnect)
#include "tst_networkconnect.moc"
