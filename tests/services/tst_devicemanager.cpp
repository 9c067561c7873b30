// The device manager's state machine: start, discovery, initialisation with its retries, session
// restore, USB attach and detach, loss of the interface, gateway changes and overlapping
// initialisations.
#include "TestEnvironment.h"
#include "tst_devicemanager_fixture.h"

#include "CertificateMismatchError.h"
#include "GenericAPIError.h"
#include "UserSettingsManager.h"

// Each test builds its own fixture and steers the manager from outside: it replaces the answers of
// the fake API, publishes USB, socket and system updates, and then reads the recorded updates and
// the counted calls. Much of the work runs through the event loop, so expected results are polled
// for with the QTRY macros. Where a test has to show that nothing more happens, there is no event
// to wait for and it uses a short fixed wait.
class TestDeviceManager : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test and each data row. The settings object is shared by the whole process,
    // so an interface stored by one test would otherwise be found by the next.
    void init() { UserSettingsManager::shared().setDeviceInterface(std::nullopt); }

    void startPublishesDisconnectedAndRestartsDiscovery() {
        DeviceManagerFixture f;
        // The updates of the start are kept apart from those that the tests compare later. The
        // state is published even though it is disconnected before and after.
        QCOMPARE(f.startUpdates.size(), 3);
        QCOMPARE(f.startUpdates[0].kind(), DeviceUpdate::Kind::orbelConfiguration);
        QVERIFY(!f.startUpdates[0].configuration());
        QCOMPARE(f.startUpdates[1].softwareUpdateState(), SoftwareUpdateState::none);
        QCOMPARE(f.startUpdates[2].newState(), DeviceState(DeviceState::disconnected));
        QCOMPARE(f.startUpdates[2].oldState(), DeviceState(DeviceState::disconnected));
        // Discovery runs asynchronously, so its listing of the network services is waited for.
        QTRY_COMPARE(f.system.services->listings, 1);
    }

    void firstDetectionInitialisesWithoutCredentials() {
        DeviceManagerFixture f;
        f.discover(QStringLiteral("127.0.0.9"));

        // The address is stored and the socket connected by the time discover() returns; only the
        // initialisation has to be waited for.
        QCOMPARE(UserSettingsManager::shared().deviceInterface()->routerIp, QStringLiteral("127.0.0.9"));
        QCOMPARE(f.socket->connects, 1);
        QTRY_VERIFY(f.settled());
        // The old configuration is cleared after the change to initializing, and the new one is
        // published before the final state. A listener that reacts to the final state therefore
        // finds the configuration in place.
        QCOMPARE(f.kinds(), (QStringList{"state:initializing", "configuration:none", "softwareUpdate",
                                         "configuration", "state:connectedNotAuthenticated"}));
        const OrbelConfiguration configuration = *f.manager->configuration();
        QCOMPARE(configuration.info.serialNumber, QStringLiteral("SN-1"));
        QCOMPARE(configuration.features, (OrbelFeatures{true, false, true}));
        QVERIFY(configuration.isCloudConnected);
        QVERIFY(!f.manager->currentComputer());
    }

    void featureAndCloudFailuresFallBack() {
        DeviceManagerFixture f;
        // The return type is spelled out because a lambda that only throws would otherwise be
        // deduced to return void and would not fit the handler.
        f.api->features = []() -> OrbelFeatures { throw NetworkingError::timedOut(); };
        f.api->cloudStatus = []() -> APICloudStatus { throw GenericAPIError(QStringLiteral("no cloud")); };
        f.discover();
        QTRY_VERIFY(f.settled());
        // Features and cloud status are not essential: when either request fails, a default takes
        // its place and the initialisation still reaches its normal end, with no retry state or
        // error.
        QCOMPARE(f.manager->deviceState(), DeviceState(DeviceState::connectedNotAuthenticated));
        QCOMPARE(f.manager->configuration()->features, OrbelFeatures::defaults());
        QVERIFY(!f.manager->configuration()->isCloudConnected);
    }

    // A new initialisation of the same Orbel keeps what is known until the new configuration is
    // assigned; another serial number clears it first.
    void serialNumberRule_data() {
        QTest::addColumn<QString>("nextSerial");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("same Orbel") << "SN-1"
                                    << QStringList{"configuration", "state:connectedNotAuthenticated"};
        QTest::newRow("another Orbel")
            << "SN-2"
            << QStringList{"state:initializing", "configuration:none", "softwareUpdate", "configuration",
                           "state:connectedNotAuthenticated"};
    }
    void serialNumberRule() {
        QFETCH(QString, nextSerial);
        QFETCH(QStringList, expected);
        DeviceManagerFixture f;
        // Settles the first initialisation and leaves the recorded updates empty, so the expected
        // lists describe the second one alone.
        QVERIFY(f.discoverAndSettle());

        f.serial = nextSerial;
        f.discover();
        // Waits for the number of updates and not for the state: the state is still
        // connectedNotAuthenticated from the first run, so waiting for it could end before the
        // second run has done anything.
        QTRY_COMPARE(f.updates.size(), expected.size());
        QCOMPARE(f.kinds(), expected);
        QCOMPARE(f.manager->configuration()->info.serialNumber, nextSerial);
    }

    void firstAttemptWithFailedProbeWhileDisconnectedEndsAtOnce() {
        DeviceManagerFixture f;
        f.api->orbelInfo = []() -> OrbelInfo { throw NetworkingError::unreachable(); };
        f.discover();
        QTRY_COMPARE(f.api->count("getOrbelInfo"), 1);
        // Gives a retry time to show itself before the count is checked again. The state is
        // disconnected throughout, so the failed probe is taken to mean that no Orbel is there,
        // and nothing is published.
        QTest::qWait(20);
        QCOMPARE(f.api->count("getOrbelInfo"), 1);
        QVERIFY(f.updates.isEmpty());
    }

    // Each attempt probes and then fetches the information: two requests per attempt. 25 failed
    // attempts end in error; a success at the 25th attempt settles normally. Retries never clear.
    void configurationRetries_data() {
        QTest::addColumn<int>("failingRequests");
        QTest::addColumn<QString>("finalState");
        QTest::addColumn<int>("requests");
        // With 1000 failures allowed every request fails, and 25 attempts of two requests make 50.
        // In the next row 48 failures use up 24 attempts, and the two requests of the 25th
        // succeed, again 50. In the last row two requests fail and two succeed, which makes 4.
        QTest::newRow("25 failed attempts") << 1000 << "error" << 50;
        QTest::newRow("24 failed attempts, then success") << 48 << "connectedNotAuthenticated" << 50;
        QTest::newRow("one failed attempt") << 2 << "connectedNotAuthenticated" << 4;
    }
    void configurationRetries() {
        QFETCH(int, failingRequests);
        QFETCH(QString, finalState);
        QFETCH(int, requests);
        DeviceManagerFixture f;
        int made = 0;
        f.api->orbelInfo = [&made, failingRequests] {
            if (++made <= failingRequests) {
                throw NetworkingError::timedOut();
            }
            return orbelInfoWithSerial(QStringLiteral("SN-1"));
        };
        // Attaching by USB first moves the state to detected. From disconnected, a failed first
        // probe would end the initialisation without any retry.
        f.usb->listeners.publish(USBUpdate::deviceConnected);
        f.discover();
        QTRY_VERIFY(f.settled());
        QCOMPARE(f.api->count("getOrbelInfo"), requests);
        // No initializing appears between the two states, unlike in a first detection whose probe
        // succeeds: here the first probe failed, and the retries do not clear.
        QCOMPARE(f.states(),
                 (QStringList{"detected",
                              finalState == "error" ? u"error(The request timed out.)"_qs : finalState}));
        // Shows that no further attempt is scheduled once the state has settled, in error as well
        // as after success.
        QTest::qWait(10);
        QCOMPARE(f.api->count("getOrbelInfo"), requests);
    }

    // A changed certificate is reported at once with both fingerprints, without retries. Only the
    // confirmed fingerprint of the certificate presented replaces the pin; the Orbel is then
    // initialised and its event channel opened again.
    void changedCertificateIsReportedAndTrustedOnlyOnConfirmation() {
        DeviceManagerFixture f;
        auto& settings = UserSettingsManager::shared();
        const QString pinned(64, u'a');
        const QString presented(64, u'b');
        settings.setOrbelCertificateFingerprints({pinned});
        // Stands for the certificate on the other side: while true, each information request fails
        // with the mismatch; set to false, the Orbel answers as usual.
        bool changed = true;
        f.api->orbelInfo = [&changed, &pinned, &presented] {
            if (changed) {
                throw CertificateMismatchError(presented, {pinned});
            }
            return orbelInfoWithSerial(QStringLiteral("SN-1"));
        };
        f.discover();
        QTRY_VERIFY(f.settled());
        QCOMPARE(f.api->count("getOrbelInfo"), 1); // the serial probe tells: no retry
        // The mismatch error is the only state recorded, so neither initializing nor an ordinary
        // error was published on the way.
        QCOMPARE(f.states(), QStringList{f.manager->deviceState().description()});
        const auto mismatch = f.manager->deviceState().certificateMismatch();
        // Leaves the test here if the state carries no mismatch, before the details are read
        // through it.
        QVERIFY(mismatch);
        QCOMPARE(mismatch->presentedFingerprint(), presented);
        QCOMPARE(mismatch->pinnedFingerprints(), QStringList{pinned});
        QVERIFY(f.manager->deviceState().errorText().contains(presented));
        QVERIFY(f.manager->deviceState().errorText().contains(pinned));

        // A fingerprint other than the presented one is refused and leaves the pin alone, so a
        // confirmation that belongs to some other certificate cannot replace it.
        QVERIFY(!f.manager->trustPresentedCertificate(QString(64, u'c')));
        QCOMPARE(settings.orbelCertificateFingerprints(), QStringList{pinned});

        changed = false;
        const int connects = f.socket->connects;
        // Letter case does not matter in the confirmation; what is stored is the fingerprint in
        // the lower-case form in which it was presented.
        QVERIFY(f.manager->trustPresentedCertificate(presented.toUpper()));
        QCOMPARE(settings.orbelCertificateFingerprints(), QStringList{presented});
        // The event channel is opened again within the call, so the count is compared without
        // waiting, while the state needs the initialisation to finish.
        QCOMPARE(f.socket->connects, connects + 1);
        QTRY_COMPARE(f.manager->deviceState(), DeviceState(DeviceState::connectedNotAuthenticated));
        QVERIFY(!f.manager->trustPresentedCertificate(presented)); // no longer that error
        // init() resets only the device interface, so the pin is removed here to keep it from the
        // tests that follow.
        settings.setOrbelCertificateFingerprints({});
    }

    void detachEndsTheRetries() {
        DeviceManagerFixture f;
        f.api->orbelInfo = []() -> OrbelInfo { throw NetworkingError::timedOut(); };
        f.usb->listeners.publish(USBUpdate::deviceConnected);
        f.discover();
        // Four requests are two full attempts, which proves that retrying is under way before the
        // detach.
        QTRY_VERIFY(f.api->count("getOrbelInfo") >= 4);
        f.usb->listeners.publish(USBUpdate::deviceDisconnected);
        const int made = f.api->count("getOrbelInfo");
        QTest::qWait(30);
        // An attempt that was running at the detach may still make its second request, hence the
        // one extra. Retries that went on would add two requests each during the 30 ms.
        QVERIFY(f.api->count("getOrbelInfo") <= made + 1);
        QCOMPARE(f.manager->deviceState(), DeviceState(DeviceState::disconnected));
    }

    void restoredSessionNeedsNoSignIn() {
        DeviceManagerFixture f;
        // The session request already answers with a user, so the manager takes that user over and
        // never tries to create a session.
        f.api->session = [] { return deviceUser(QStringLiteral("u-1")); };
        f.discover();
        QTRY_VERIFY(f.settled());
        QCOMPARE(f.manager->deviceState(), DeviceState(DeviceState::connectedAuthenticated));
        QCOMPARE(f.manager->currentComputer()->id, QStringLiteral("u-1"));
        QCOMPARE(f.api->count("createSession"), 0);
    }

    // Credentials kept under "Unknown Device" (before the serial number was known) are used and then
    // kept under the serial number instead; refused ones stay where they were.
    void signInFromStoredCredentials_data() {
        QTest::addColumn<QString>("storedUnder");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("finalState");
        QTest::addColumn<QStringList>("keptUnder");
        QTest::newRow("serial number") << "SN-1" << true << "connectedAuthenticated" << QStringList{"SN-1"};
        // An accepted sign-in moves the credentials, so the old identifier must be gone and not
        // merely joined by the serial number.
        QTest::newRow("unknown device, moved")
            << "Unknown Device" << true << "connectedAuthenticated" << QStringList{"SN-1"};
        QTest::newRow("refused") << "SN-1" << false << "connectedNotAuthenticated" << QStringList{"SN-1"};
        QTest::newRow("unknown device, refused")
            << "Unknown Device" << false << "connectedNotAuthenticated" << QStringList{"Unknown Device"};
    }
    void signInFromStoredCredentials() {
        QFETCH(QString, storedUnder);
        QFETCH(bool, accepted);
        QFETCH(QString, finalState);
        QFETCH(QStringList, keptUnder);
        DeviceManagerFixture f;
        // The test files the credentials under the row's identifier before the discovery, since
        // they are looked up during the initialisation.
        f.keychain->items.insert(storedUnder, Credential{QStringLiteral("u-7"), QStringLiteral("secret")});
        bool signedIn = false;
        f.api->createSessionHandler = [&signedIn, accepted](const QString&, const QString&) {
            if (!accepted) {
                throw NetworkingError::unauthorized();
            }
            signedIn = true;
        };
        // Refuses until createSession has been accepted. The first refusal is what sends the
        // manager to the stored credentials; after the sign-in the same request supplies the user.
        f.api->session = [&signedIn]() -> User {
            if (!signedIn) {
                throw NetworkingError::unauthorized();
            }
            return deviceUser(QStringLiteral("u-7"));
        };
        f.discover();
        QTRY_VERIFY(f.settled());
        QCOMPARE(f.manager->deviceState().description(), finalState);
        // The recorded calls and their arguments run in parallel, so the position of the first
        // createSession also finds what was passed to it: the stored user id and secret.
        QCOMPARE(f.api->arguments.at(f.api->calls.indexOf("createSession")), (QStringList{"u-7", "secret"}));
        QStringList identifiers = f.keychain->items.keys();
        // Compares the complete set of identifiers, which catches both a copy left behind after a
        // move and credentials deleted after a refusal.
        QCOMPARE(identifiers, keptUnder);
        QCOMPARE(f.manager->currentComputer().has_value(), accepted);
    }

    void usbAttachAndDetach() {
        DeviceManagerFixture f;
        f.usb->listeners.publish(USBUpdate::deviceConnected);
        // From disconnected, the attach is published as detected before publish() returns; no
        // discovery is needed for that.
        QCOMPARE(f.states(), QStringList{"detected"});

        QVERIFY(f.discoverAndSettle());
        // Once the Orbel is initialised, another attach changes nothing, so a repeated USB event
        // cannot throw the state back to detected.
        f.usb->listeners.publish(USBUpdate::deviceConnected);
        QVERIFY(f.updates.isEmpty());

        f.usb->listeners.publish(USBUpdate::deviceDisconnected);
        QCOMPARE(f.socket->closes, 1);
        // On a detach the configuration and the software update state are reset before the state
        // changes, so a listener that reacts to disconnected no longer finds the old
        // configuration.
        QCOMPARE(f.kinds(), (QStringList{"configuration:none", "softwareUpdate", "state:disconnected"}));
        QCOMPARE(f.updates.last().oldState(), DeviceState(DeviceState::connectedNotAuthenticated));
        QVERIFY(!f.manager->configuration());
    }

    void orbelAttachedAtLaunchIsNotDetected() {
        DeviceManagerFixture f(true);
        // Proves that the attach was published at all. The unchanged state below is then the
        // manager's own doing and not the result of an event that never came.
        QCOMPARE(f.usbSeen, QList<USBUpdate>{USBUpdate::deviceConnected});
        QCOMPARE(f.manager->deviceState(), DeviceState(DeviceState::disconnected));
        QVERIFY(f.updates.isEmpty());
    }

    // Losing the interface disconnects only when the Orbel no longer answers at all.
    void interfaceLost_data() {
        QTest::addColumn<bool>("transportFailure");
        QTest::addColumn<QString>("finalState");
        QTest::newRow("no answer") << true << "disconnected";
        QTest::newRow("an error status") << false << "connectedNotAuthenticated";
    }
    void interfaceLost() {
        QFETCH(bool, transportFailure);
        QFETCH(QString, finalState);
        DeviceManagerFixture f;
        QVERIFY(f.discoverAndSettle());
        // Replaced only after the manager has settled, so the new answer applies to the check that
        // follows the loss. An error status still comes from a reachable Orbel, whereas
        // unreachable means there was no answer.
        f.api->orbelInfo = [transportFailure]() -> OrbelInfo {
            if (transportFailure) {
                throw NetworkingError::unreachable();
            }
            throw GenericAPIError(QStringLiteral("busy"));
        };
        const int before = f.api->count("getOrbelInfo");
        f.system.manager->listeners.publish(SystemNetworkingUpdate::orbelInterfaceUpdate(std::nullopt));
        // Waited for first because in the second row the state already has its final value, so
        // comparing it alone would not show that the Orbel was asked.
        QTRY_COMPARE(f.api->count("getOrbelInfo"), before + 1);
        QTRY_COMPARE(f.manager->deviceState().description(), finalState);
    }

    void socketConnectStartsInitialisationOnlyOutsideTheSettledStates_data() {
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("starts");
        QTest::newRow("error") << int(DeviceState::error) << true;
        QTest::newRow("detected") << int(DeviceState::detected) << true;
        QTest::newRow("rebooting") << int(DeviceState::rebooting) << true;
        QTest::newRow("rebootRequired") << int(DeviceState::rebootRequired) << true;
        QTest::newRow("initializing") << int(DeviceState::initializing) << false;
        QTest::newRow("connectedAuthenticated") << int(DeviceState::connectedAuthenticated) << false;
        QTest::newRow("connectedNotAuthenticated") << int(DeviceState::connectedNotAuthenticated) << false;
    }
    void socketConnectStartsInitialisationOnlyOutsideTheSettledStates() {
        QFETCH(int, state);
        QFETCH(bool, starts);
        DeviceManagerFixture f;
        // Puts the manager straight into the state under test, without a discovery, so no
        // information request has been made before the socket connects.
        f.manager->setDeviceState(DeviceState(DeviceState::Case(state)));
        f.socket->publish(SocketUpdate::connected());
        // A fixed wait, because the rows that start nothing offer no event to wait for.
        QTest::qWait(10);
        // Asks only whether there was any request: how many there are depends on how far the
        // initialisation has come by now.
        QCOMPARE(f.api->count("getOrbelInfo") > 0, starts);
    }

    // A new gateway: stored at once; after the delay DHCP is renewed on the service and the Orbel
    // initialised again, or (DHCP off) manual configuration is asked for and the state disconnected.
    void gatewayChange_data() {
        QTest::addColumn<QString>("newGateway");
        QTest::addColumn<std::optional<bool>>("dhcp");
        QTest::addColumn<QString>("storedRouter");
        QTest::addColumn<bool>("renewed");
        QTest::addColumn<QString>("finalState");
        QTest::newRow("same gateway")
            << "127.0.0.2" << std::optional<bool>() << "127.0.0.2" << false << "connectedNotAuthenticated";
        // A missing flag is treated like DHCP switched on: the lease is renewed. Only an explicit
        // false leads to manual configuration.
        QTest::newRow("dhcp flag missing")
            << "127.0.0.5" << std::optional<bool>() << "127.0.0.5" << true << "connectedNotAuthenticated";
        QTest::newRow("dhcp on") << "127.0.0.5" << std::optional<bool>(true) << "127.0.0.5" << true
                                 << "connectedNotAuthenticated";
        QTest::newRow("manual") << "127.0.0.5" << std::optional<bool>(false) << "127.0.0.5" << false
                                << "disconnected";
        QTest::newRow("not an address") << "127.0.0.5/../x" << std::optional<bool>() << "127.0.0.2" << false
                                        << "connectedNotAuthenticated";
    }
    void gatewayChange() {
        QFETCH(QString, newGateway);
        QFETCH(std::optional<bool>, dhcp);
        QFETCH(QString, storedRouter);
        QFETCH(bool, renewed);
        QFETCH(QString, finalState);
        DeviceManagerFixture f;
        QVERIFY(f.discoverAndSettle());
        const int connects = f.socket->connects;

        f.socket->publish(SocketUpdate::networkConfiguration(
            SocketNetworkConfiguration{QStringLiteral("127.0.0.2"), newGateway, dhcp}));
        // Compared directly after the update, as the new address is stored before the delay that
        // precedes the renewal.
        QCOMPARE(UserSettingsManager::shared().deviceInterface()->routerIp, storedRouter);
        // Lets the delay pass, so that in the rows without a renewal a command sent by mistake
        // would be counted below.
        QTest::qWait(30);
        if (renewed) {
            // The state may already be the final one: wait for the new start that follows the renewal.
            QTRY_COMPARE(f.socket->connects, connects + 1);
        }
        QTRY_COMPARE(f.manager->deviceState().description(), finalState);
        QCOMPARE(f.system.services->commands.size(), renewed ? 1 : 0);
        if (renewed) {
            QCOMPARE(f.system.services->commands[0], u"on id:Yorv Tarnic Orbel"_qs);
            // The Orbel has the same serial number after the renewal, so nothing is cleared and
            // initializing does not appear; the final state is simply published once more.
            QTRY_COMPARE(f.states(), QStringList{"connectedNotAuthenticated"});
        }
        if (finalState == "disconnected") {
            QCOMPARE(f.socket->closes, 1);
            // The request for manual configuration, with the new gateway, comes first and the
            // disconnected state last; in between, the fixture's socket is closed once.
            QCOMPARE(f.kinds().first(), u"manual:"_qs + newGateway);
            QCOMPARE(f.kinds().last(), u"state:disconnected"_qs);
        }
    }

    // The older of two overlapping initialisations must not settle the state after the newer one.
    void olderInitialisationDoesNotSettleLast() {
        DeviceManagerFixture f;
        // A held request stops at a gate until the test releases it by its index, which lets the
        // test decide the order in which the two initialisations go on.
        f.api->held.insert(QStringLiteral("getSession"));
        f.api->session = [] { return deviceUser(QStringLiteral("old")); };
        f.discover();
        QTRY_COMPARE(f.api->gates.size(), 1);

        // The two runs now wait for opposite answers: the older one would sign in as "old", the
        // newer one finds no session.
        f.api->session = []() -> User { throw NetworkingError::unauthorized(); };
        f.manager->initializeOrbel(1, false);
        QTRY_COMPARE(f.api->gates.size(), 2);

        // The newer run, index 1, goes first and settles the state. The answer of the older one
        // arrives afterwards and has to be discarded, or the manager would show a user whose
        // session is out of date.
        f.api->release(1);
        QTRY_COMPARE(f.manager->deviceState(), DeviceState(DeviceState::connectedNotAuthenticated));
        f.api->release(0);
        QTest::qWait(10);
        QCOMPARE(f.manager->deviceState(), DeviceState(DeviceState::connectedNotAuthenticated));
        // Looks through the recorded states as well, so a signed-in state that was published and
        // then corrected would also fail.
        QVERIFY(!f.states().contains("connectedAuthenticated"));
        QVERIFY(!f.manager->currentComputer());
    }

    void detachDuringInitialisationStaysDisconnected() {
        DeviceManagerFixture f;
        f.api->held.insert(QStringLiteral("getSession"));
        f.discover();
        QTRY_COMPARE(f.api->gates.size(), 1);
        // The detach arrives while the initialisation waits for the session. The answer released
        // next belongs to a run that is over and must not bring the state back from disconnected.
        f.usb->listeners.publish(USBUpdate::deviceDisconnected);
        f.api->release(0);
        QTest::qWait(10);
        QCOMPARE(f.manager->deviceState(), DeviceState(DeviceState::disconnected));
        // Checks the published order too: a listener that follows the updates must also end at
        // disconnected.
        QCOMPARE(f.states().last(), u"disconnected"_qs);
    }

    void menuRetryAssignsThroughTheInterface() {
        DeviceManagerFixture f;
        // Calls go through the interface, so the assignments are shown to work for code that knows
        // only IDeviceManager.
        IDeviceManager& manager = *f.manager;
        manager.setDeviceState(DeviceState::disconnected);
        manager.setSoftwareUpdateState(SoftwareUpdateState::none);
        // Assigning disconnected resets the configuration and the software update state first,
        // just as a detach does. The fourth entry comes from the second call, which publishes even
        // though the value is none already.
        QCOMPARE(f.kinds(), (QStringList{"configuration:none", "softwareUpdate", "state:disconnected",
                                         "softwareUpdate"}));
        // The start of the manager lists the services too, so the rediscovery is measured against
        // the count reached so far.
        const int listings = f.system.services->listings;
        manager.rediscoverDevice();
        QTRY_COMPARE(f.system.services->listings, listings + 1);
    }
};

ORBEL_TEST_MAIN(TestDeviceManager)
#include "tst_devicemanager.moc"
