/*
 * Drives the preview device manager through its public calls and compares the updates it
 * publishes, in order, with expected texts. Recorder subscribes in its constructor and sees only
 * what is published after that, so tests bring the manager into its starting state first and
 * attach the recorder second. Operations are coroutines that awaitTask runs to their end, with a
 * value, an error or a hang as the outcome. The waits inside the manager are cut to about a
 * millisecond, except where a test is about the waits themselves.
 */
#include "AwaitTask.h"
#include "MockDeviceManager.h"
#include "YorvAPIError.h"

#include <QElapsedTimer>
#include <QtTest>

namespace {
using namespace std::chrono_literals;

// Fills eight waits by position with one value: 1 ms keeps a test quick, while a caller can pass
// 10s or 20ms to make a wait long enough to observe. A ninth member added to the timings would not
// get this value here.
MockDeviceTimings shortWaits(std::chrono::milliseconds wait = 1ms) {
    return MockDeviceTimings{wait, wait, wait, wait, wait, wait, wait, wait};
}

// Records the double's updates as texts: "deviceState(rebooting <- connectedAuthenticated)",
// "orbelConfiguration".
struct Recorder : Listener {
    QStringList texts;
    // The callback captures this, so a Recorder has to stay where it was built: updates would go
    // on reaching the old object after a copy or a move.
    explicit Recorder(IDeviceManager& manager) {
        manager.addListener(*this, [this](const DeviceUpdate& update) {
            switch (update.kind()) {
            case DeviceUpdate::Kind::deviceState:
                // Passing both descriptions to a single arg() call replaces the two markers in one
                // pass, so a percent sign inside a description is never taken for a marker.
                texts.append(QStringLiteral("deviceState(%1 <- %2)")
                                 .arg(update.newState().description(), update.oldState().description()));
                break;
            case DeviceUpdate::Kind::orbelConfiguration:
                texts.append(QStringLiteral("orbelConfiguration"));
                break;
            default:
                texts.append(QStringLiteral("other"));
            }
        });
    }
    // Hands over the texts and leaves the list empty, so that a second call returns only what was
    // published since the first.
    QStringList take() { return std::exchange(texts, {}); }
};
} // namespace

class TestMockDeviceManager : public QObject {
    Q_OBJECT

private slots:
    void accountCreationPublishesConfigurationTwiceThenTheSignedInState_data() {
        QTest::addColumn<std::optional<QString>>("nickname");
        QTest::addColumn<QString>("shownNickname");
        QTest::newRow("nickname given") << std::optional<QString>(QStringLiteral("Desk")) << "Desk";
        // Without a nickname the computer name takes its place; "Office PC" is what the test
        // passes as the computer name.
        QTest::newRow("no nickname") << std::optional<QString>() << "Office PC";
    }
    void accountCreationPublishesConfigurationTwiceThenTheSignedInState() {
        QFETCH(std::optional<QString>, nickname);
        QFETCH(QString, shownNickname);
        MockDeviceManager manager(shortWaits());
        // The manager starts out signed in, so it is signed out here. This happens before the
        // recorder is attached, which keeps the updates of this step out of the comparison below.
        manager.setDeviceState(DeviceState::connectedNotAuthenticated);
        Recorder recorder(manager);
        // Read before the call to give the creation date a lower bound.
        const QDateTime before = QDateTime::currentDateTimeUtc();
        QVERIFY(
            awaitTask(manager.createAccount(QStringLiteral("any id"), QStringLiteral("any code"), nickname,
                                            QStringLiteral("Office PC"), QStringLiteral("Debian 12")))
                .succeeded());
        // The lists are compared item by item, so the order counts: the signed-in state comes
        // last, when listeners can already read the configuration.
        QCOMPARE(recorder.take(),
                 (QStringList{"orbelConfiguration", "orbelConfiguration",
                              "deviceState(connectedAuthenticated <- connectedNotAuthenticated)"}));
        QCOMPARE(manager.configuration(), manager.cannedConfiguration());
        const User user = *manager.currentComputer();
        QCOMPARE(user.computerName, QStringLiteral("Office PC"));
        QCOMPARE(user.nickname, shownNickname);
        QCOMPARE(user.id, QStringLiteral("1"));
        QCOMPARE(user.operatingSystem, QStringLiteral("Debian 12"));
        // The two dates can only be relied on to be equal if both come from one reading of the
        // clock; separate readings could differ by a millisecond.
        QVERIFY(user.dateCreated >= before && user.dateCreated == user.dateLastLoggedIn);
    }

    void restartsGoDownAndRebootComesBack_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QStringList>("updates");
        const QStringList down = {"deviceState(rebooting <- connectedAuthenticated)",
                                  "deviceState(disconnected <- rebooting)"};
        // Reboot adds two updates to the shared two, four in all, as the Orbel comes back signed
        // in. Erase and factory reset end at disconnected.
        QTest::newRow("reboot") << "reboot"
                                << down + QStringList{"orbelConfiguration",
                                                      "deviceState(connectedAuthenticated <- disconnected)"};
        QTest::newRow("erase") << "erase" << down;
        QTest::newRow("factory reset") << "reset" << down;
    }
    void restartsGoDownAndRebootComesBack() {
        QFETCH(QString, operation);
        QFETCH(QStringList, updates);
        MockDeviceManager manager(shortWaits());
        Recorder recorder(manager);
        // Only the chosen branch of the conditional is evaluated, so exactly one operation is
        // started. The resulting task cannot be copied and is therefore moved into awaitTask.
        auto task = operation == QLatin1String("reboot") ? manager.rebootDevice()
                    : operation == QLatin1String("erase")
                        ? manager.eraseDevice()
                        : manager.factoryReset(MockDeviceManager::resetToken());
        QVERIFY(awaitTask(std::move(task)).succeeded());
        QCOMPARE(recorder.take(), updates);
    }

    void restartWaitsLeadInDownTimeAndSettling() {
        MockDeviceTimings timings = shortWaits();
        // These three waits add up to 90 ms, and 5 % less is 85.5 ms, hence the bound of 85 below.
        // Leaving out even the shortest would bring the run down to about 70 ms, which the bound
        // catches unless the machine is slow.
        timings.restartLeadIn = 20ms;
        timings.rebootingDuration = 30ms;
        timings.restartSettle = 40ms;
        MockDeviceManager manager(timings);
        QElapsedTimer clock;
        clock.start();
        QVERIFY(awaitTask(manager.eraseDevice()).succeeded());
        QVERIFY(clock.elapsed() >= 85); // coarse timers may fire up to 5 % early
    }

    void wrongResetTokenThrowsAtOnceAndChangesNothing_data() {
        QTest::addColumn<QString>("token");
        QTest::newRow("empty") << QString();
        // This row and the next show that the token is compared exactly: letter case is not folded
        // and blanks are not trimmed.
        QTest::newRow("other letter case") << MockDeviceManager::resetToken().toLower();
        QTest::newRow("trailing blank") << MockDeviceManager::resetToken() + QLatin1Char(' ');
    }
    void wrongResetTokenThrowsAtOnceAndChangesNothing() {
        QFETCH(QString, token);
        // With waits of 10 s and a limit of 1000 for awaitTask, a refusal that came only after one
        // of the waits would be reported as hung.
        MockDeviceManager manager(shortWaits(10s));
        Recorder recorder(manager);
        const auto outcome = awaitTask(manager.factoryReset(token), 1000);
        QVERIFY(!outcome.hung);
        const auto error = outcome.errorAs<YorvAPIError>();
        // QVERIFY leaves the test on failure, so the error is not dereferenced below when none of
        // this type was thrown.
        QVERIFY(error);
        QCOMPARE(error->id, QStringLiteral("manualResetIncorrectToken"));
        QCOMPARE(error->errorCode, QStringLiteral("A-RST2001"));
        QCOMPARE(error->httpCode, 400);
        QVERIFY(!error->critical && !error->ignorable);
        QVERIFY(recorder.texts.isEmpty());
        QCOMPARE(manager.deviceState(), DeviceState(DeviceState::connectedAuthenticated));
    }

    void stateChangesRefreshTheConfigurationOnlyForTheSessionStates_data() {
        QTest::addColumn<int>("state");
        QTest::addColumn<QStringList>("updates");
        // Assigning the state that the manager already has is still published, with the same state
        // on both sides.
        QTest::newRow("signed in") << int(DeviceState::connectedAuthenticated)
                                   << QStringList{
                                          "orbelConfiguration",
                                          "deviceState(connectedAuthenticated <- connectedAuthenticated)"};
        QTest::newRow("waiting for sign-in")
            << int(DeviceState::connectedNotAuthenticated)
            << QStringList{"orbelConfiguration",
                           "deviceState(connectedNotAuthenticated <- connectedAuthenticated)"};
        QTest::newRow("rebooting") << int(DeviceState::rebooting)
                                   << QStringList{"deviceState(rebooting <- connectedAuthenticated)"};
        QTest::newRow("disconnected") << int(DeviceState::disconnected)
                                      << QStringList{"deviceState(disconnected <- connectedAuthenticated)"};
    }
    void stateChangesRefreshTheConfigurationOnlyForTheSessionStates() {
        QFETCH(int, state);
        QFETCH(QStringList, updates);
        MockDeviceManager manager(shortWaits());
        // Cleared before the change, so that a configuration found afterwards can only have been
        // put there by setDeviceState().
        manager.setConfiguration(std::nullopt);
        Recorder recorder(manager);
        manager.setDeviceState(DeviceState::Case(state));
        QCOMPARE(recorder.take(), updates);
        // Two expected updates mean that the row includes the configuration, so the size of the
        // list also tells whether one must be present: 2 for the session states, 1 for the others.
        QCOMPARE(manager.configuration().has_value(), updates.size() == 2);
    }

    void signOutAndSoftwareUpdateState() {
        MockDeviceManager manager(shortWaits());
        Recorder recorder(manager);
        manager.setSoftwareUpdateState(SoftwareUpdateState::failed);
        QCOMPARE(manager.softwareUpdateState(), SoftwareUpdateState::failed);
        QVERIFY(recorder.texts.isEmpty()); // not published
        QVERIFY(awaitTask(manager.signOut()).succeeded());
        QCOMPARE(recorder.take(),
                 (QStringList{"orbelConfiguration",
                              "deviceState(connectedNotAuthenticated <- connectedAuthenticated)"}));
    }

    void deleteComputerRemovesEveryMatchKeepingTheOrder() {
        MockDeviceManager manager(shortWaits());
        const QList<User> before = manager.computers();
        QCOMPARE(before.size(), 3);
        // An unknown id is not an error: the call succeeds and the list stays as it was.
        QVERIFY(awaitTask(manager.deleteComputer(QStringLiteral("no such id"))).succeeded());
        QCOMPARE(manager.computers(), before);
        // Removing the middle one of three shows that the first and the last keep their order.
        QVERIFY(awaitTask(manager.deleteComputer(before[1].id)).succeeded());
        QCOMPARE(manager.computers(), (QList<User>{before[0], before[2]}));
        // The refresh answers with the shortened list and does not bring the deleted computer
        // back.
        QCOMPARE(*awaitTask(manager.refreshComputers()).value, manager.computers());
    }

    void answersWithTheCannedValues() {
        MockDeviceManager manager(shortWaits());
        // The text is not checked for being an address; the call answers instead of throwing.
        QCOMPARE(*awaitTask(manager.requestSignInToken(QStringLiteral("not an address"))).value, QString());
        QCOMPARE(*awaitTask(manager.fetchCurrentUser()).value, manager.currentComputer());
        const std::optional<QString> reference = *awaitTask(manager.uploadDeviceLogs()).value;
        // The answer is an optional, so it is tested before it is dereferenced for the match.
        QVERIFY(reference && QRegularExpression(QStringLiteral("^[A-Z]{7}$")).match(*reference).hasMatch());
        QCOMPARE(MockDeviceManager::resetToken().size(), 24);
        const OrbelConfiguration canned = manager.cannedConfiguration();
        QVERIFY(canned.isCloudConnected && canned.features.wifi && !canned.features.ethernet &&
                canned.features.usb);
    }

    void goneDuringAWaitPublishesNothing() {
        // Held by a pointer so that the test can destroy the manager while the task is still
        // waiting; the recorder outlives it and would note a late update.
        auto manager = std::make_unique<MockDeviceManager>(shortWaits(20ms));
        Recorder recorder(*manager);
        auto task = manager->rebootDevice();
        // Gone while the first wait runs: at once, as a timer of a few milliseconds could fire after
        // the wait on a loaded machine.
        manager.reset();
        // The coroutine resumes after its wait with the manager gone. It has to notice this before
        // touching a member, and it then ends normally instead of throwing.
        QVERIFY(awaitTask(std::move(task)).succeeded());
        QVERIFY(recorder.texts.isEmpty());
    }
};

// A QCoreApplication is enough here: it supplies the event loop for the timers and needs no
// display.
QTEST_GUILESS_MAIN(TestMockDeviceManager)
#include "tst_mockdevicemanager.moc"
