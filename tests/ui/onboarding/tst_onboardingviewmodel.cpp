// The first-run flow's state machine over fakes of the device and network managers, with its
// delays shortened.
#include "ConnectedNetworkNotifier.h"
#include "DeviceManagerError.h"
#include "OnboardingFakes.h"
#include "OnboardingViewModel.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

using Page = OnboardingPage::Value;
// The data tables below keep values of these two types in columns, which QTest stores and fetches
// by metatype. The declarations have to stand at global scope, outside the anonymous namespace,
// and before the first table that uses them.
Q_DECLARE_METATYPE(CaptivePortalMode)
Q_DECLARE_METATYPE(NetworkState)

namespace {
// The values are positional, so they follow the order in which OnboardingTimings declares its
// members; reordering that struct changes what each one sets. The fixed waits in the tests are
// tuned to them: the 80 ms wait in networkStateUpdates outlasts the longest, 60 ms. Raise one here
// and the waits that must outlast it have to grow too.
constexpr OnboardingTimings fastTimings{std::chrono::milliseconds(0), std::chrono::milliseconds(20),
                                        std::chrono::milliseconds(60)};

// A wired link alone makes this uplink count as connected; no Wi-Fi network is filled in.
NetworkState connectedState() {
    Connection connection;
    connection.ethernet = WiredConnection{};
    return NetworkState::connected(connection);
}

// Half-way state: a network is chosen but not joined, so the model has to report it as not
// connected. It is also the starting point from which a join moves the flow on in
// networkStateUpdates.
NetworkState connectingState() {
    WifiNetwork network;
    network.ssid = QStringLiteral("Cafe");
    return NetworkState::connecting(network);
}
} // namespace

// Each test builds a model on fresh fakes, drives it through its public calls and reads back its
// page, flags and errors. Page moves and results arrive on later turns of the event loop, so an
// expected change is awaited with QTRY, while an expected absence of change needs a fixed
// QTest::qWait first: a QTRY on a value that already holds passes at once. Calls to hold and
// release on the device fake keep a request open for as long as a test needs it running.
class OnboardingViewModelTest : public QObject {
    Q_OBJECT

    std::unique_ptr<OnboardingDeviceFake> device;
    // The model is given references to both fakes, so they have to outlive it. The tests keep
    // their model in a local variable, which is gone before init replaces the fakes for the next
    // run.
    std::unique_ptr<OnboardingNetworkFake> network;
    // Counts the calls of the completion callback that makeModel hands to the model.
    int completions = 0;
    // Read through a callback, so a test can set another name before it builds its model; an empty
    // one stands for a computer without a host name.
    QString hostName = QStringLiteral("workstation");

    // The computer's details are fixed callbacks here, so no result depends on the machine that
    // runs the tests. Two of the callbacks capture this fixture, so a model may not outlive it.
    std::unique_ptr<OnboardingViewModel> makeModel(OnboardingTimings timings = fastTimings) {
        OnboardingComputer computer{
            [this] { return hostName; }, [] { return QStringLiteral("Ada Lovelace"); },
            [] { return QStringLiteral("Debian 12.5.0"); }, [] { return ComputerType::laptop; }};
        return std::make_unique<OnboardingViewModel>(
            *device, *network, [this] { ++completions; }, timings, computer);
    }

    // Walks the model to `page` through its own moves (portal inactive).
    static void walkTo(OnboardingViewModel& model, Page page) {
        // A move runs on a later turn, so each step is awaited before the next is asked for;
        // without the wait the loop would queue many moves and overshoot. From page 0 to page 2 it
        // calls nextPage twice. A target at or behind the current page does nothing, so this
        // cannot walk back.
        while (model.currentPage() < page) {
            const int before = model.currentPage();
            model.nextPage();
            // A failed wait returns from this helper only: the test is marked as failed, but its
            // caller carries on from whatever page was reached.
            QTRY_VERIFY(model.currentPage() == before + 1);
        }
    }

private slots:
    // QTest runs this before each test function and again before each data row, on the same
    // fixture object. What a test changes in the fixture has to be reset here, or it would leak
    // into the next row.
    void init() {
        device = std::make_unique<OnboardingDeviceFake>();
        network = std::make_unique<OnboardingNetworkFake>();
        completions = 0;
        hostName = QStringLiteral("workstation");
    }

    void freshModel_data() {
        QTest::addColumn<NetworkState>("uplink");
        QTest::addColumn<bool>("connected");
        QTest::newRow("connected") << connectedState() << true;
        QTest::newRow("connecting") << connectingState() << false;
        QTest::newRow("disconnected") << NetworkState::disconnected() << false;
    }
    void freshModel() {
        QFETCH(NetworkState, uplink);
        QFETCH(bool, connected);
        // Set before the model is built, because the model takes its first connection state during
        // construction: isConnected is checked below without a turn of the event loop.
        network->state = uplink;
        const auto model = makeModel();
        QCOMPARE(model->currentPage(), int(OnboardingPage::Introduction));
        QCOMPARE(model->pageDirection(), int(PageDirection::Forward));
        QVERIFY(model->navigationPath().isEmpty());
        QVERIFY(!model->isSendingCode() && !model->isVerifyingCode());
        QVERIFY(!model->hasSendCodeError() && !model->hasVerifyCodeError());
        QVERIFY(!model->captivePortalDetected());
        QCOMPARE(model->isConnected(), connected);
        QCOMPARE(model->onboardingType(), int(OnboardingAction::Authenticate));
        // Construction registers exactly one listener; destroyedModelIgnoresLateWork checks the
        // other half, that destruction removes it.
        QCOMPARE(network->listeners().size(), 1);
    }

    // The direction changes at once, the page on a later turn; each move takes the page after the
    // page current when it runs; none after the completion page.
    void pageMoves() {
        const auto model = makeModel();
        // Both calls are made in one turn. If each fixed its target when called, both would aim at
        // the network page; as the target is taken when the move runs, they go from 0 to 1 and
        // then to 2. The path then holds those two pages, without the introduction.
        model->nextPage();
        model->nextPage();
        QCOMPARE(model->currentPage(), int(OnboardingPage::Introduction));
        QTRY_COMPARE(model->currentPage(), int(OnboardingPage::RequestToken));
        QCOMPARE(model->navigationPath(),
                 (QList<Page>{OnboardingPage::Network, OnboardingPage::RequestToken}));

        walkTo(*model, OnboardingPage::VerifyToken);
        // The address goes in before the code because a change of address empties the code; the
        // other way round, the check after going back would find no code.
        model->setEmail(QStringLiteral("ada@example.com"));
        model->setCode(QStringLiteral("123456"));
        model->previousPage();
        QCOMPARE(model->pageDirection(), int(PageDirection::Reverse));
        QCOMPARE(model->currentPage(), int(OnboardingPage::VerifyToken));
        QTRY_COMPARE(model->currentPage(), int(OnboardingPage::RequestToken));
        QCOMPARE(model->email(), QStringLiteral("ada@example.com"));
        QCOMPARE(model->code(), QStringLiteral("123456"));

        walkTo(*model, OnboardingPage::Complete);
        model->previousPage();
        QTRY_COMPARE(model->currentPage(), int(OnboardingPage::VerifyToken));
        walkTo(*model, OnboardingPage::Complete);
        model->nextPage();
        QCOMPARE(model->pageDirection(), int(PageDirection::Forward));
        // Leaves time for a move past the last page to show itself. The path has to stay at its
        // four entries: network, request, verification and completion.
        QTest::qWait(20);
        QCOMPARE(model->navigationPath().size(), 4);
        QCOMPARE(model->currentPage(), int(OnboardingPage::Complete));
    }

    void backOnEmptyPathStays() {
        const auto model = makeModel();
        // On the introduction the path is empty, so Back has nothing to remove and must leave both
        // page and path alone.
        model->previousPage();
        QTest::qWait(20);
        QCOMPARE(model->currentPage(), int(OnboardingPage::Introduction));
        QVERIFY(model->navigationPath().isEmpty());
    }

    // The continue button and a click on the connected network: with a portal the alert, else the
    // next page, but only from the network page.
    void portalCheck_data() {
        QTest::addColumn<CaptivePortalMode>("mode");
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("viaNotifier");
        QTest::addColumn<bool>("alert");
        QTest::addColumn<int>("expectedPage");
        // A column accepts only values of its declared type, so the page constants are turned into
        // int here and by the casts in the rows; streaming the enum itself into an int column
        // would fail the test.
        const int net = OnboardingPage::Network;
        const int req = OnboardingPage::RequestToken;
        QTest::newRow("inactive on network") << CaptivePortalMode::inactive << net << false << false << req;
        QTest::newRow("unsupported on network")
            << CaptivePortalMode::unsupported << net << false << false << req;
        QTest::newRow("active on network") << CaptivePortalMode::active << net << false << true << net;
        QTest::newRow("inactive elsewhere")
            << CaptivePortalMode::inactive << int(OnboardingPage::Introduction) << false << false
            << int(OnboardingPage::Introduction);
        // The two effects have different conditions: a portal raises the alert from this page too,
        // while the move forward belongs to the network page alone.
        QTest::newRow("active elsewhere") << CaptivePortalMode::active << req << false << true << req;
        QTest::newRow("click, inactive") << CaptivePortalMode::inactive << net << true << false << req;
        QTest::newRow("click, active") << CaptivePortalMode::active << net << true << true << net;
    }
    void portalCheck() {
        QFETCH(CaptivePortalMode, mode);
        QFETCH(int, page);
        QFETCH(bool, viaNotifier);
        QFETCH(bool, alert);
        QFETCH(int, expectedPage);
        const auto model = makeModel();
        walkTo(*model, Page(page));
        // Set after the walk, so that the walk itself runs with the portal inactive and only the
        // action below meets the mode under test.
        network->portal = mode;
        if (viaNotifier) {
            // The notifier is one shared object that the model listens to by itself, so nothing is
            // called on the model here. Both routes have to give the same result, as the paired
            // rows expect.
            ConnectedNetworkNotifier::shared().postConnectedNetworkClicked();
        } else {
            model->checkPortalNextPage();
        }
        // Checked with no wait: the alert has to be up by the time either call returns, while the
        // page change comes later.
        QCOMPARE(model->captivePortalDetected(), alert);
        // Half of the reason for this wait is the rows that expect no move: a stray one gets time
        // to run before the page is compared.
        QTest::qWait(20);
        QTRY_COMPARE(model->currentPage(), expectedPage);
    }

    // Portal reports apply at once; flapping ones leave one alert up or down, never stacked.
    void portalUpdatesApplyAtOnce() {
        const auto model = makeModel();
        QSignalSpy changes(model.get(), &OnboardingViewModel::captivePortalDetectedChanged);
        network->publishPortal(CaptivePortalMode::active);
        QVERIFY(model->captivePortalDetected());
        network->publishPortal(CaptivePortalMode::active);
        // Only real changes are signalled. The first report gives 1 and its repeat adds nothing;
        // the unsupported mode then lowers the alert for 2, and the last active report raises it
        // again for 3.
        QCOMPARE(changes.size(), 1);
        network->publishPortal(CaptivePortalMode::unsupported);
        QVERIFY(!model->captivePortalDetected());
        network->publishPortal(CaptivePortalMode::active);
        QCOMPARE(changes.size(), 3);
    }

    // A state change applies on a later turn; joining from the network page moves on after the
    // portal-check delay (or raises the alert), and nothing else moves.
    void networkStateUpdates_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<NetworkState>("from");
        QTest::addColumn<CaptivePortalMode>("mode");
        QTest::addColumn<int>("expectedPage");
        QTest::addColumn<bool>("alert");
        const int net = OnboardingPage::Network;
        QTest::newRow("joined on network page") << net << connectingState() << CaptivePortalMode::inactive
                                                << int(OnboardingPage::RequestToken) << false;
        QTest::newRow("joined behind a portal")
            << net << connectingState() << CaptivePortalMode::active << net << true;
        QTest::newRow("joined on introduction")
            << int(OnboardingPage::Introduction) << connectingState() << CaptivePortalMode::inactive
            << int(OnboardingPage::Introduction) << false;
        // The move forward depends on the state before the join: here the model goes from
        // disconnected straight to connected, with no connecting state between, and the page has
        // to stay.
        QTest::newRow("from disconnected")
            << net << NetworkState::disconnected() << CaptivePortalMode::inactive << net << false;
    }
    void networkStateUpdates() {
        QFETCH(int, page);
        QFETCH(NetworkState, from);
        QFETCH(CaptivePortalMode, mode);
        QFETCH(int, expectedPage);
        QFETCH(bool, alert);
        network->state = from;
        const auto model = makeModel();
        walkTo(*model, Page(page));
        network->portal = mode;
        // The state goes through the listener, as a real change would. The flag is still down
        // right after this call and rises on a later turn; even then the page is unchanged, since
        // the portal check has its own delay.
        network->publishState(connectedState());
        QVERIFY(!model->isConnected());
        QTRY_VERIFY(model->isConnected());
        QCOMPARE(model->currentPage(), page);
        // Past the portal-check delay, nothing else moves; the check itself may be late on a
        // loaded machine.
        QTest::qWait(80);
        QTRY_COMPARE(model->currentPage(), expectedPage);
        QTRY_COMPARE(model->captivePortalDetected(), alert);

        network->publishState(NetworkState::disconnected());
        QTRY_VERIFY(!model->isConnected());
    }

    void emailValidity_data() {
        QTest::addColumn<QString>("email");
        QTest::addColumn<bool>("valid");
        QTest::newRow("plain") << QStringLiteral("ada@example.com") << true;
        QTest::newRow("no domain") << QStringLiteral("ada@") << false;
        QTest::newRow("blank inside") << QStringLiteral("ada @example.com") << false;
        QTest::newRow("trailing text") << QStringLiteral("ada@example.com x") << false;
        // 9,980 letters and a tail of 20 characters make 10,000. The address looks right until the
        // exclamation marks at its very end, so a pattern that retries every split would do the
        // most work before refusing it.
        QTest::newRow("10,000 characters")
            << (QString(9980, u'a') + QStringLiteral("@example.com!!!!!!!!")) << false;
        // Shows that a long run of dots in the domain is accepted as long as the address ends in a
        // plain name and suffix; the check is about shape, not about whether such a domain can
        // exist.
        QTest::newRow("10,000 dotted")
            << (QStringLiteral("a@") + QString(9990, u'.') + QStringLiteral("b.co")) << true;
    }
    void emailValidity() {
        QFETCH(QString, email);
        QFETCH(bool, valid);
        const auto model = makeModel();
        // The long addresses end the test by its time-out if the check backtracks without bound.
        model->setEmail(email);
        QCOMPARE(model->isEmailValid(), valid);
    }

    // Editing the address clears the send error and the sending flag, even while sending, and
    // empties the code.
    void emailEditClearsErrorAndCode() {
        const auto model = makeModel();
        walkTo(*model, OnboardingPage::RequestToken);
        device->tokenError = std::make_exception_ptr(DeviceManagerError::invalidEmail(QStringLiteral("x")));
        model->setEmail(QStringLiteral("x"));
        model->sendCode();
        QTRY_VERIFY(model->hasSendCodeError());
        // Entered after the send has failed, so that the next edit of the address has both an
        // error and a code to clear.
        model->setCode(QStringLiteral("123456"));
        QVERIFY(model->isCodeValid());

        model->setEmail(QStringLiteral("xy"));
        QVERIFY(!model->hasSendCodeError());
        QVERIFY(model->code().isEmpty());
        QVERIFY(!model->isCodeValid());

        device->tokenError = nullptr;
        // With the request held it cannot end by itself, so the flag can drop only because of the
        // edit. The address here is not a valid one, yet sendCode starts: it leaves that judgement
        // to isEmailValid.
        device->hold();
        model->sendCode();
        QVERIFY(model->isSendingCode());
        model->setEmail(QStringLiteral("xyz"));
        QVERIFY(!model->isSendingCode());
        device->release();
    }

    void codeValidity_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("valid");
        QTest::newRow("six digits") << QStringLiteral("123456") << true;
        QTest::newRow("five") << QStringLiteral("12345") << false;
        QTest::newRow("seven") << QStringLiteral("1234567") << false;
        // Only the length counts, not whether the characters are digits.
        QTest::newRow("five digits and a blank") << QStringLiteral("12345 ") << true;
        QTest::newRow("six emoji") << QString::fromUtf8("😀😀😀😀😀😀") << true;
        // Length is counted in characters as the user sees them. Each flag is two code points and
        // four UTF-16 units, so the six make a QString of size 24; the six emoji and the six
        // accented letters have size 12. A check on QString::size() would refuse all three.
        QTest::newRow("six flags") << QString::fromUtf8("🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷") << true;
        QTest::newRow("six decomposed accents")
            << QString::fromUtf8("e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301") << true;
        QTest::newRow("empty") << QString() << false;
    }
    void codeValidity() {
        QFETCH(QString, code);
        QFETCH(bool, valid);
        const auto model = makeModel();
        model->setCode(code);
        QCOMPARE(model->isCodeValid(), valid);
    }

    void deviceNameValidity() {
        const auto model = makeModel();
        model->setDeviceName(QStringLiteral("ORB-0001"));
        QVERIFY(model->isDeviceNameValid());
        // Eight characters pass and 46 are refused, so an upper limit lies somewhere between; the
        // test does not pin down where.
        model->setDeviceName(QString(46, u'a'));
        QVERIFY(!model->isDeviceNameValid());
    }

    // Success stores the token and moves from the request page only; the flag stays up for the
    // reset delay. A resend from the verification page stays there with the new token.
    void sendCodeSuccess() {
        const auto model = makeModel();
        walkTo(*model, OnboardingPage::RequestToken);
        model->setEmail(QStringLiteral("ada@example.com"));
        model->sendCode();
        QVERIFY(model->isSendingCode());
        QTRY_COMPARE(model->currentPage(), int(OnboardingPage::VerifyToken));
        QCOMPARE(device->requestedEmails, QStringList{QStringLiteral("ada@example.com")});
        QCOMPARE(model->tokenId(), QStringLiteral("token-1"));
        QVERIFY(model->isSendingCode());
        // Waits out the reset delay, so that the resend below starts from an idle model.
        QTRY_VERIFY(!model->isSendingCode());

        device->tokenAnswer = QStringLiteral("token-2");
        model->sendCode();
        // The resend changes no page, so the new token is the sign that it has succeeded.
        QTRY_COMPARE(model->tokenId(), QStringLiteral("token-2"));
        QTRY_VERIFY(!model->isSendingCode());
        QCOMPARE(model->currentPage(), int(OnboardingPage::VerifyToken));
    }

    // Failure stores the error, drops the flag at once, keeps the token and the page; the next
    // attempt clears the error as it starts. A failed resend shows on the verification page.
    void sendCodeFailure_data() {
        QTest::addColumn<int>("page");
        QTest::newRow("request page") << int(OnboardingPage::RequestToken);
        QTest::newRow("resend from verification") << int(OnboardingPage::VerifyToken);
    }
    void sendCodeFailure() {
        QFETCH(int, page);
        const auto model = makeModel();
        model->setEmail(QStringLiteral("ada@example.com"));
        walkTo(*model, OnboardingPage::RequestToken);
        // Both rows begin with a send that succeeds, which stores token-1; without it there would
        // be no earlier token for the failure to keep. The first row then returns to the request
        // page, and has to wait for the flag before that, as Back is refused while sending.
        model->sendCode();
        QTRY_COMPARE(model->currentPage(), int(OnboardingPage::VerifyToken));
        QTRY_VERIFY(!model->isSendingCode());
        if (page == OnboardingPage::RequestToken) {
            model->previousPage();
            QTRY_COMPARE(model->currentPage(), page);
        }

        device->tokenError = std::make_exception_ptr(std::runtime_error("The Orbel <b>refused</b>"));
        model->sendCode();
        QTRY_VERIFY(model->hasSendCodeError());
        // Read in the same turn in which the error appeared: the reset delay that follows a
        // success does not apply to a failure.
        QVERIFY(!model->isSendingCode());
        // The exception's text reaches the message unchanged, markup characters included, so
        // whatever displays it has to treat it as plain text.
        QCOMPARE(model->sendCodeErrorMessage(), QStringLiteral("The Orbel <b>refused</b>"));
        QCOMPARE(model->tokenId(), QStringLiteral("token-1"));
        QTest::qWait(20);
        QCOMPARE(model->currentPage(), page);

        // The fake is still set to fail, so an unheld request could bring the error back. Held, it
        // shows that the start of the attempt clears the error.
        device->hold();
        model->sendCode();
        QVERIFY(!model->hasSendCodeError());
        device->release();
    }

    // The account is created with the token, the code, the host name twice and the system's name.
    void verifyCodeRequest_data() {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("name");
        QTest::newRow("host name") << QStringLiteral("workstation") << QStringLiteral("workstation");
        QTest::newRow("no host name") << QString() << QStringLiteral("Unknown Device");
    }
    void verifyCodeRequest() {
        QFETCH(QString, host);
        QFETCH(QString, name);
        hostName = host;
        const auto model = makeModel();
        model->setEmail(QStringLiteral("ada@example.com"));
        walkTo(*model, OnboardingPage::RequestToken);
        model->sendCode();
        QTRY_COMPARE(model->currentPage(), int(OnboardingPage::VerifyToken));
        model->setCode(QStringLiteral("654321"));
        // The sending flag may still be up for its reset delay at this point, since only the page
        // was awaited. Verification has to start regardless.
        model->verifyCode();
        QVERIFY(model->isVerifyingCode());
        // No wait comes before this: the request is made within verifyCode itself.
        QCOMPARE(device->accountRequests.size(), 1);
        const auto& request = device->accountRequests.first();
        QCOMPARE(request.tokenID, QStringLiteral("token-1"));
        QCOMPARE(request.token, QStringLiteral("654321"));
        // The nickname is optional in the request, so the expected value is wrapped to match its
        // type; comparing it this way also fails if no nickname was given.
        QCOMPARE(request.nickname, std::optional<QString>(name));
        QCOMPARE(request.computerName, name);
        QCOMPARE(request.operatingSystem, QStringLiteral("Debian 12.5.0"));

        // The completion page shows while the flag is still up for the reset delay.
        QTRY_COMPARE(model->currentPage(), int(OnboardingPage::Complete));
        QVERIFY(model->isVerifyingCode());
        QTRY_VERIFY(!model->isVerifyingCode());
        model->complete();
        // One call in total also shows that reaching the completion page does not run the callback
        // by itself; only complete() does.
        QCOMPARE(completions, 1);
    }

    void verifyCodeFailure() {
        const auto model = makeModel();
        model->setEmail(QStringLiteral("ada@example.com"));
        walkTo(*model, OnboardingPage::RequestToken);
        model->sendCode();
        QTRY_COMPARE(model->currentPage(), int(OnboardingPage::VerifyToken));
        model->setCode(QStringLiteral("000000"));
        device->accountError = std::make_exception_ptr(std::runtime_error("Wrong code"));
        model->verifyCode();
        QTRY_VERIFY(model->hasVerifyCodeError());
        QVERIFY(!model->isVerifyingCode());
        QCOMPARE(model->verifyCodeErrorMessage(), QStringLiteral("Wrong code"));
        QTest::qWait(20);
        QCOMPARE(model->currentPage(), int(OnboardingPage::VerifyToken));
        // Unlike a change of address, a failed verification keeps both code and token, so the user
        // can correct a digit and try again without asking for a new code.
        QCOMPARE(model->code(), QStringLiteral("000000"));
        QCOMPARE(model->tokenId(), QStringLiteral("token-1"));
        // Editing the code keeps the error; the next attempt clears it.
        model->setCode(QStringLiteral("111111"));
        QVERIFY(model->hasVerifyCodeError());
        // Keeps the second attempt, which would fail as well, from ending before the cleared error
        // is checked.
        device->hold();
        model->verifyCode();
        QVERIFY(!model->hasVerifyCodeError());
        device->release();
    }

    // Back is refused while a request runs, so a request that ends later moves on from its own
    // page: a verification that succeeds lands on the completion page.
    void backRefusedWhileBusy_data() {
        QTest::addColumn<bool>("verifying");
        QTest::newRow("sending") << false;
        QTest::newRow("verifying") << true;
    }
    void backRefusedWhileBusy() {
        QFETCH(bool, verifying);
        const auto model = makeModel();
        model->setEmail(QStringLiteral("ada@example.com"));
        walkTo(*model, OnboardingPage::RequestToken);
        if (verifying) {
            model->sendCode();
            QTRY_COMPARE(model->currentPage(), int(OnboardingPage::VerifyToken));
            // Needed before the check that Back is allowed, which would fail during the reset
            // delay of the send.
            QTRY_VERIFY(!model->isSendingCode());
            model->setCode(QStringLiteral("123456"));
        }
        const int page = model->currentPage();
        QVERIFY(model->canGoBack());
        device->hold();
        verifying ? model->verifyCode() : model->sendCode();
        QVERIFY(!model->canGoBack());
        model->previousPage();
        QTest::qWait(20);
        QCOMPARE(model->currentPage(), page);
        device->release();
        // The refused Back leaves no trace: the request moves on by one from the page it started
        // on, from 2 to 3 when sending and from 3 to 4 when verifying.
        QTRY_COMPARE(model->currentPage(), page + 1);
    }

    // Walks to the page of the request (a code sent for the verification) and starts it, held.
    void startHeld(OnboardingViewModel& model, bool verifying) {
        model.setEmail(QStringLiteral("ada@example.com"));
        walkTo(model, OnboardingPage::RequestToken);
        if (verifying) {
            model.sendCode();
            QTRY_COMPARE(model.currentPage(), int(OnboardingPage::VerifyToken));
            QTRY_VERIFY(!model.isSendingCode());
            model.setCode(QStringLiteral("123456"));
        }
        // Held only now. For a verification the code has to be sent first, and holding the device
        // earlier would keep that request open too, so the wait for the verification page would
        // run out.
        device->hold();
        verifying ? model.verifyCode() : model.sendCode();
    }
    // Counts one kind only, so the send that has to come before a verification does not add to the
    // verification's count.
    int requestsMade(bool verifying) const {
        return int(verifying ? device->accountRequests.size() : device->requestedEmails.size());
    }

    // One request of a kind at a time: a second tap while the first runs sends nothing, and the
    // first one's success moves on once, with no error.
    void secondRequestWhileOneRunsIsRefused_data() {
        QTest::addColumn<bool>("verifying");
        QTest::newRow("send code") << false;
        QTest::newRow("verify") << true;
    }
    void secondRequestWhileOneRunsIsRefused() {
        QFETCH(bool, verifying);
        const auto model = makeModel();
        startHeld(*model, verifying);
        // Taken after the first request has started, so it is 1 in both rows and has to stay 1
        // after the second tap.
        const int before = requestsMade(verifying);
        const int page = model->currentPage();
        verifying ? model->verifyCode() : model->sendCode();
        QCOMPARE(requestsMade(verifying), before);
        device->release();
        QTRY_COMPARE(model->currentPage(), page + 1);
        // A second success would move the page once more on a later turn; this gives it time to do
        // so before the page is compared again.
        QTest::qWait(20);
        QCOMPARE(model->currentPage(), page + 1);
        QVERIFY(!model->hasVerifyCodeError() && !model->hasSendCodeError());
    }

    // A request that outlives its time-out ends the wait with "The request timed out." and lets
    // the user go Back; its late result then changes no page and shows no error.
    void lateResultAfterTimeOutAndBackChangesNothing_data() {
        QTest::addColumn<bool>("verifying");
        QTest::newRow("send code") << false;
        QTest::newRow("verify") << true;
    }
    void lateResultAfterTimeOutAndBackChangesNothing() {
        QFETCH(bool, verifying);
        // Starts from the fast values and shortens only the two time-outs. The held request then
        // ends by its time-out after about 40 ms, while the fake still has its answer to give.
        OnboardingTimings timings = fastTimings;
        timings.sendCodeTimeout = std::chrono::milliseconds(40);
        timings.verifyCodeTimeout = std::chrono::milliseconds(40);
        const auto model = makeModel(timings);
        device->tokenAnswer = QStringLiteral("token-late");
        startHeld(*model, verifying);
        const int page = model->currentPage();
        QVERIFY(!model->canGoBack());
        QTRY_VERIFY(verifying ? model->hasVerifyCodeError() : model->hasSendCodeError());
        QCOMPARE(verifying ? model->verifyCodeErrorMessage() : model->sendCodeErrorMessage(),
                 QStringLiteral("The request timed out."));
        QVERIFY(model->canGoBack());
        // Back is taken before the late answer arrives, the order in which a careless result would
        // do harm: it would push the user forward again from the page just returned to.
        model->previousPage();
        QTRY_COMPARE(model->currentPage(), page - 1);

        device->release();
        QTest::qWait(30);
        QCOMPARE(model->currentPage(), page - 1);
        QVERIFY(!model->isSendingCode() && !model->isVerifyingCode());
        // Checked for sending only. There the one request timed out, so its late token must not be
        // stored; in the verifying row an earlier send succeeded in time and rightly left a token.
        if (!verifying) {
            QCOMPARE(model->tokenId(), QString());
        }
    }

    // Work scheduled for later and a request that ends after the model is gone change nothing.
    void destroyedModelIgnoresLateWork() {
        auto model = makeModel();
        walkTo(*model, OnboardingPage::RequestToken);
        // The held request, the queued page move and the published state are all still pending
        // when the model is destroyed, because no turn of the event loop runs between here and the
        // reset.
        device->hold();
        model->sendCode();
        model->nextPage();
        network->publishState(connectedState());
        model.reset();
        QCOMPARE(network->listeners().size(), 0);
        // The fakes and the shared notifier outlive the model, so the late answer and the click
        // below are sent to callbacks whose owner is gone. Apart from the listener count there is
        // nothing to compare: the test passes if running them touches no destroyed object.
        device->release();
        ConnectedNetworkNotifier::shared().postConnectedNetworkClicked();
        QTest::qWait(30);
    }

    // "Retry Connection": the fetch refreshes the portal mode, then the check runs; a failed fetch
    // changes nothing.
    void retryConnection_data() {
        QTest::addColumn<CaptivePortalMode>("after");
        QTest::addColumn<bool>("fail");
        QTest::addColumn<bool>("alert");
        QTest::addColumn<int>("expectedPage");
        QTest::newRow("portal gone") << CaptivePortalMode::inactive << false << false
                                     << int(OnboardingPage::RequestToken);
        QTest::newRow("portal still there")
            << CaptivePortalMode::active << false << true << int(OnboardingPage::Network);
        // The portal is active before the fetch, so a check run after the failure would be noticed
        // either way: on the old mode it would raise the alert, on the new one it would move the
        // page. Neither is expected.
        QTest::newRow("fetch fails") << CaptivePortalMode::inactive << true << false
                                     << int(OnboardingPage::Network);
    }
    void retryConnection() {
        QFETCH(CaptivePortalMode, after);
        QFETCH(bool, fail);
        QFETCH(bool, alert);
        QFETCH(int, expectedPage);
        const auto model = makeModel();
        walkTo(*model, OnboardingPage::Network);
        network->portal = CaptivePortalMode::active;
        network->portalAfterFetch = after;
        network->failFetch = fail;
        model->retryConnection();
        // The fetch starts within the call; its outcome, and the check that depends on it, come
        // later.
        QCOMPARE(network->fetchCalls, 1);
        QTest::qWait(20);
        QTRY_COMPARE(model->captivePortalDetected(), alert);
        QTRY_COMPARE(model->currentPage(), expectedPage);
    }

    // The introduction's artwork and the verification page's name follow the configuration known.
    void configurationChoices_data() {
        QTest::addColumn<int>("kind"); // -1: no configuration
        QTest::addColumn<bool>("wifi");
        QTest::addColumn<QString>("artwork");
        QTest::addColumn<QString>("name");
        QTest::newRow("none") << -1 << true << QString() << QStringLiteral("Ada Lovelace");
        QTest::newRow("endpoint") << int(OrbelType::endpoint) << true << QStringLiteral("endpoint")
                                  << QStringLiteral("ORB-7");
        QTest::newRow("gateway") << int(OrbelType::gateway) << true << QStringLiteral("gateway")
                                 << QStringLiteral("ORB-7");
        // Wi-Fi changes the artwork only; the serial number still gives the name.
        QTest::newRow("gateway without Wi-Fi") << int(OrbelType::gateway) << false
                                               << QStringLiteral("gateway-nowifi") << QStringLiteral("ORB-7");
    }
    void configurationChoices() {
        QFETCH(int, kind);
        QFETCH(bool, wifi);
        QFETCH(QString, artwork);
        QFETCH(QString, name);
        // A kind of -1 leaves the device without a configuration. The artwork is then empty and
        // the name falls back to the user's full name from makeModel. Other values are cast back
        // to the enum they came from.
        if (kind >= 0) {
            OrbelConfiguration config;
            config.info.orbelType = OrbelType(kind);
            config.info.serialNumber = QStringLiteral("ORB-7");
            config.features.wifi = wifi;
            device->config = config;
        }
        const auto model = makeModel();
        QCOMPARE(model->introductionArtwork(), artwork);
        QCOMPARE(model->suggestedDeviceName(), name);
        // Follows the computer type that makeModel reports, so it is the same in each row,
        // whatever the device's configuration.
        QCOMPARE(model->computerSymbol(), QStringLiteral("laptopcomputer"));
    }
};

// Gives the tests a QCoreApplication: the event loop that queued moves and timers need, without a
// display. The moc file is included below because the class with Q_OBJECT is defined in this
// source file, not in a header.
QTEST_GUILESS_MAIN(OnboardingViewModelTest)
#include "tst_onboardingviewmodel.moc"
