// The status menu as plain data: every device state's form and the full menu's sections.

#include "ShellFixtures.h"
#include "SsidSamples.h"
#include "TestEnvironment.h"

#include "DeviceManagerError.h"

#include <QtTest>

using namespace ShellFixtures;

namespace {
// Each test fills a MenuState from the shared fixtures, asks its builder for one section or the
// full menu, and compares the result as text, one line per entry with submenu children indented by
// two spaces. The expected lines therefore pin titles, icons, actions, the disabled mark and the
// order of rows all at once, without a widget being made. Tests for several states take their rows
// from the matching _data slot, which Qt Test runs first. Each test makes its own MenuState, so
// nothing carries over from one to the next.
QString show(const QStringList& lines) {
    return QStringLiteral("\n  ") + lines.join(QStringLiteral("\n  "));
}

// Compares two listings and prints both when they differ.
#define COMPARE_LISTING(actual, ...)                                                                         \
    do {                                                                                                     \
        const QStringList got = (actual);                                                                    \
        const QStringList wanted = (__VA_ARGS__);                                                            \
        QVERIFY2(got == wanted, qPrintable(QStringLiteral("got:") + show(got) +                              \
                                           QStringLiteral("\nwanted:") + show(wanted)));                     \
    } while (false)

// Expected where the Wi-Fi section is shown, no network was found and no scan is running. During a
// scan the label is absent, as scanningWithNoNetworks checks.
const QString noVisible = QStringLiteral("label No Visible Networks (disabled)");
// What the Wi-Fi section still holds with no network to list: the submenu keeps its separator and
// the hidden network command, so a network that does not announce itself can be joined. The last
// line is the separator that ends the section, so a footer can be appended directly.
const QStringList otherNetworksOnly{
    QStringLiteral("submenu Other Networks"),
    QStringLiteral("  ---"),
    QStringLiteral("  command Connect to Hidden Network... -> showHiddenNetworkConnectWindow"),
    QStringLiteral("---"),
};
} // namespace

class TestMenuModel : public QObject {
    Q_OBJECT

private slots:
    // The states whose menu starts with rows of their own. The error state and the signed-in state
    // are tested apart: the first needs an error value, the second adds no rows. States travel as
    // int and are cast back to DeviceState::Case in the test.
    void deviceStateForms_data() {
        QTest::addColumn<int>("state");
        QTest::addColumn<QStringList>("head");
        // This head has two rows, a disabled label and a command. The remaining heads have one row
        // each.
        QTest::newRow("disconnected") << int(DeviceState::disconnected)
                                      << QStringList{QStringLiteral("label No Orbel Connected (disabled)"),
                                                     QStringLiteral("command Rescan for Orbel -> rescan")};
        QTest::newRow("not signed in")
            << int(DeviceState::connectedNotAuthenticated)
            << QStringList{QStringLiteral("command Complete Sign-In to Use Your Orbel -> showOnboarding")};
        QTest::newRow("detected") << int(DeviceState::detected)
                                  << QStringList{QStringLiteral("label Orbel Detected (disabled)")};
        QTest::newRow("initializing")
            << int(DeviceState::initializing)
            << QStringList{QStringLiteral("label Initializing Orbel... (disabled)")};
        // Deliberately the same text as for initializing: going from one state to the other leaves
        // the row as it was.
        QTest::newRow("initialized") << int(DeviceState::initialized)
                                     << QStringList{QStringLiteral("label Initializing Orbel... (disabled)")};
        QTest::newRow("reboot required")
            << int(DeviceState::rebootRequired)
            << QStringList{QStringLiteral("label Orbel Reboot Required (disabled)")};
        QTest::newRow("rebooting") << int(DeviceState::rebooting)
                                   << QStringList{QStringLiteral("label Orbel Rebooting... (disabled)")};
    }
    // Whatever the head, it must be followed by one separator and the signed-out footer, so a new
    // state needs only a data row here.
    void deviceStateForms() {
        QFETCH(int, state);
        QFETCH(QStringList, head);
        MenuState menu;
        // The state is given twice, in the device data and as the argument below. Keep the two
        // equal, so the builder is asked about one consistent device.
        menu.device.state = DeviceState::Case(state);
        COMPARE_LISTING(listing(menu.builder().deviceStateMenu(DeviceState::Case(state))),
                        head + QStringList{QStringLiteral("---")} + signedOutFooter());
    }

    void errorStateOffersItsMessage() {
        MenuState menu;
        // The message contains markup on purpose. The row's own title stays a fixed text, and the
        // message must arrive unchanged in the entry's detail.
        const DeviceState failed =
            DeviceState::makeError(NetworkingError::unknown(QStringLiteral("<b>boom</b>")));
        menu.device.state = failed;
        const MenuModel model = menu.builder().deviceStateMenu(failed);
        COMPARE_LISTING(
            model.first().listing(),
            QStringList{QStringLiteral(
                "error 1 Orbel Connection Error... [exclamationmark.circle.fill red] -> showError")});
        // Compared with errorText() and not with a literal, so the test holds the link between row
        // and error, whatever the wording of the message.
        QCOMPARE(model.first().detail, failed.errorText());
    }

    // Once signed in, this part of the menu is the footer alone, with no head and no separator
    // before it. A stray separator would fail the comparison.
    void signingInLeavesTheFooterAlone() {
        MenuState menu;
        menu.device.state = DeviceState::connectedAuthenticated;
        COMPARE_LISTING(listing(menu.builder().deviceStateMenu(DeviceState::connectedAuthenticated)),
                        signedInFooter());
    }

    // The device's configuration is left unset, so it is not known whether the device has Wi-Fi.
    // The Wi-Fi section must still appear; only a configuration that says otherwise removes it, as
    // in withoutWifiFeature. The connected but empty connection adds neither a connection row nor
    // a warning.
    void withoutConfigurationTheOrbelCountsAsHavingWifi() {
        MenuState menu;
        menu.device.state = DeviceState::connectedAuthenticated;
        menu.network.state = NetworkState::connected(Connection::empty());
        COMPARE_LISTING(listing(menu.builder().fullMenu()),
                        QStringList{noVisible} + otherNetworksOnly + signedInFooter());
    }

    void wiredAndWifi() {
        MenuState menu;
        menu.device.state = DeviceState::connectedAuthenticated;
        menu.device.config = configuration();
        // The strength and the security pick the icon: 70 on a secured network gives
        // WifiConnectedExcellentStrength, while Cafe below, at 55 and open, gives
        // WifiAvailableGoodStrengthInsecure.
        const WifiNetwork home = network(QStringLiteral("Home"), 70, true, 1, true);
        menu.network.connection = wifiConnection(home);
        menu.network.connection.ethernet = WiredConnection{};
        menu.network.connection.haverelState = HaverelState::connected;
        menu.network.connection.yorvIp = QStringLiteral("10.8.0.2");
        menu.network.available = {network(QStringLiteral("Cafe"), 55, false)};
        // These rows open both listings below. The overlay row is kept apart because the Wi-Fi row
        // goes between it and the Ethernet row once the setting is on.
        const QStringList head{
            QStringLiteral("label Connected (disabled)"),
            QStringLiteral("ethernet Ethernet | Connected [wiredNotConnected blue] (disabled)")};
        const QString haverel =
            QStringLiteral("haverel Haverel | Connected, Yorv IP: 10.8.0.2 [haverel green] (disabled)");

        // The setting off: no Wi-Fi row and no Wi-Fi section while wired.
        COMPARE_LISTING(listing(menu.builder().fullMenu()),
                        head + QStringList{haverel, QStringLiteral("---")} + signedInFooter());

        // Only this flag changes, and the builder is fetched again to see it. Home then appears
        // between the Ethernet and overlay rows, and the network sections follow the separator. A
        // failed comparison above returns from the test, so this half runs only if the first one
        // passed.
        menu.showWifiWhenWired = true;
        COMPARE_LISTING(
            listing(menu.builder().fullMenu()),
            head +
                QStringList{QStringLiteral("wifi Home [WifiConnectedExcellentStrength] -> connectWifi"),
                            haverel, QStringLiteral("---"),
                            QStringLiteral("label Available Networks (disabled)"),
                            QStringLiteral("wifi Cafe [WifiAvailableGoodStrengthInsecure] -> connectWifi"),
                            QStringLiteral("---")} +
                otherNetworksOnly + signedInFooter());
    }

    // Cafe is in the list of available networks and must still not show, because the configuration
    // turns Wi-Fi off. The Ethernet row stays and reads Not Connected in red, so the menu is not
    // left without any connection row.
    void withoutWifiFeature() {
        MenuState menu;
        menu.device.state = DeviceState::connectedAuthenticated;
        menu.device.config = configuration(false);
        menu.network.available = {network(QStringLiteral("Cafe"), 55)};
        COMPARE_LISTING(
            listing(menu.builder().fullMenu()),
            QStringList{
                QStringLiteral("ethernet Ethernet | Not Connected [wiredNotConnected red] (disabled)"),
                QStringLiteral("---")} +
                signedInFooter());
    }

    // The test sets the same address for every state, so these rows also check that the address
    // appears for the connected state alone.
    void haverelRow_data() {
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("row"); // empty: no row
        const QString ip = QStringLiteral("10.8.0.2");
        QTest::newRow("connected")
            << int(HaverelState::connected)
            << QStringLiteral("haverel Haverel | Connected, Yorv IP: 10.8.0.2 [haverel green] (disabled)");
        // An address next to a failed overlay is not "Connected": the state word shows instead.
        QTest::newRow("failed") << int(HaverelState::failed)
                                << QStringLiteral("haverel Haverel | Failed [haverel red] (disabled)");
        QTest::newRow("disconnected")
            << int(HaverelState::disconnected)
            << QStringLiteral("haverel Haverel | Disconnected [haverel red] (disabled)");
        QTest::newRow("connecting") << int(HaverelState::connecting)
                                    << QStringLiteral(
                                           "haverel Haverel | Connecting [haverel yellow] (disabled)");
        // Disabled and unknown give no row at all, unlike disconnected, which is shown in red.
        QTest::newRow("disabled") << int(HaverelState::disabled) << QString();
        QTest::newRow("unknown") << int(HaverelState::unknown) << QString();
    }
    void haverelRow() {
        QFETCH(int, state);
        QFETCH(QString, row);
        MenuState menu;
        menu.device.state = DeviceState::connectedAuthenticated;
        menu.network.connection.ethernet = WiredConnection{};
        menu.network.connection.haverelState = HaverelState(state);
        menu.network.connection.yorvIp = QStringLiteral("10.8.0.2");
        const QStringList section = listing(menu.builder().connectionSection());
        // With the wired link the section is the Connected label, the Ethernet row, the overlay
        // row if there is one, and a separator: 4 entries with it, 3 without.
        QCOMPARE(section.size(), row.isEmpty() ? 3 : 4);
        // Without an overlay row, index 2 holds the closing separator, so the row is compared only
        // where one is expected.
        if (!row.isEmpty()) {
            QCOMPARE(section.at(2), row);
        }
    }

    // While a scan runs, an empty list is not yet an answer, so neither the No Visible Networks
    // label nor an Available Networks header may appear.
    void scanningWithNoNetworks() {
        MenuState menu;
        menu.device.state = DeviceState::connectedAuthenticated;
        menu.network.scanning = true;
        COMPARE_LISTING(listing(menu.builder().wifiNetworksSection()), otherNetworksOnly);
    }

    void networksByCategory() {
        MenuState menu;
        menu.network.scanning = true;
        // One network for each place. Saved has a fourth argument and goes under Known Networks
        // even at 40; Strong at 80 goes under Available Networks; Weak at 20 goes into the
        // submenu. The scanning note belongs to the Available header only.
        menu.network.available = {network(QStringLiteral("Saved"), 40, true, 7),
                                  network(QStringLiteral("Strong"), 80),
                                  network(QStringLiteral("Weak"), 20, false)};
        COMPARE_LISTING(
            listing(menu.builder().wifiNetworksSection()),
            (QStringList{
                QStringLiteral("label Known Networks (disabled)"),
                QStringLiteral("wifi Saved [WifiKnownPoorStrength] -> connectWifi"), QStringLiteral("---"),
                QStringLiteral("label Available Networks (Scanning...) (disabled)"),
                QStringLiteral("wifi Strong [WifiAvailableExcellentStrength] -> connectWifi"),
                QStringLiteral("---"), QStringLiteral("submenu Other Networks"),
                QStringLiteral("  wifi Weak [WifiAvailableTerribleStrengthInsecure] -> connectWifi"),
                QStringLiteral("  ---"),
                QStringLiteral("  command Connect to Hidden Network... -> showHiddenNetworkConnectWindow"),
                QStringLiteral("---")}));
    }

    // A network whose name nobody can read has no row, under "Available" or "Other Networks";
    // one with readable text has its rows.
    void listsOnlyNamesAPersonCanRead_data() { SsidSamples::addRows(); }
    // Runs once for each sample name, with a flag telling whether the name is readable.
    void listsOnlyNamesAPersonCanRead() {
        QFETCH(QString, ssid);
        QFETCH(bool, readable);
        MenuState menu;
        menu.network.scanning = true;
        // The same name is added twice, at 80 and at 20, so that it would reach both the Available
        // section and the submenu.
        menu.network.available = {network(ssid, 80), network(ssid, 20, false)};
        const QStringList rows = listing(menu.builder().wifiNetworksSection());
        // An unreadable name must leave no trace: the listing equals that of a scan which found
        // nothing, without an empty Available header.
        if (!readable) {
            COMPARE_LISTING(rows, otherNetworksOnly);
            return;
        }
        // The filter matches inside a line, so it also finds the indented submenu row. The closing
        // bracket text ends the name, so a longer name that merely starts with this one does not
        // count. One hit from each place makes 2.
        QCOMPARE(rows.filter(QStringLiteral("wifi ") + ssid + QStringLiteral(" [")).size(), 2);
    }

    // All four warnings at once, under a single header: cloud, sign-in, then the network's own
    // warnings.
    void warningsInOrder() {
        MenuState menu;
        menu.device.state = DeviceState::connectedAuthenticated;
        // Wi-Fi is on, and the second argument leaves the device without its cloud connection,
        // which gives the first warning as long as the network is connected.
        menu.device.config = configuration(true, false);
        menu.network.state = NetworkState::connected(Connection::empty());
        menu.network.portal = CaptivePortalMode::unsupported;
        menu.network.warnings = {NetworkWarning::noInternet, NetworkWarning::internetDeniedByPolicy};
        COMPARE_LISTING(
            listing(menu.builder().statusSection()),
            (QStringList{
                QStringLiteral("label Warnings (disabled)"),
                QStringLiteral("warning Not Connected to Yorv Cloud | You may experience difficulties. "
                               "[icloud.slash orange] (disabled)"),
                QStringLiteral("warning Unsupported Network Sign-In | You won't be able to connect to this "
                               "network [key.radiowaves.forward.slash orange] (disabled)"),
                QStringLiteral("warning No Internet Access [exclamationmark orange] (disabled)"),
                QStringLiteral("warning Internet Denied by Policy | If this is a mistake, contact your "
                               "administrator. [network.slash red] (disabled)"),
                QStringLiteral("---")}));

        // The cloud warning needs a connected uplink.
        menu.network.state = NetworkState::connecting(network(QStringLiteral("Cafe"), 60));
        // The portal and the network warnings are cleared so that the cloud warning is the only
        // one that could remain. An empty section then proves that connecting holds it back, and
        // that the header and separator go when there is nothing to warn about.
        menu.network.portal = CaptivePortalMode::inactive;
        menu.network.warnings.clear();
        QVERIFY(menu.builder().statusSection().isEmpty());
    }

    void portalThenBlockedAddress() {
        MenuState menu;
        menu.network.portal = CaptivePortalMode::active;
        // Two blocked addresses give one row, here for the first in the list, which is also the
        // older. Its age is cut to whole minutes, so 90 seconds reads 1m ago, and the code ZZ
        // reads Unknown Country.
        menu.network.blocked = {
            BlockedIP{QStringLiteral("ZZ"), QStringLiteral("203.0.113.9"), now().addSecs(-90)},
            BlockedIP{QStringLiteral("ZZ"), QStringLiteral("198.51.100.1"), now().addSecs(-10)}};
        COMPARE_LISTING(
            listing(menu.builder().statusSection()),
            (QStringList{
                QStringLiteral("label Warnings (disabled)"),
                QStringLiteral("warning Network Sign-In Required | Click to open the sign-in portal in your "
                               "browser [key.radiowaves.forward orange] -> openCaptivePortal"),
                QStringLiteral("blocked Blocked IP Address | 203.0.113.9 from Unknown Country, 1m ago "
                               "[hand.raised.circle.fill red] -> showIPBlocking"),
                QStringLiteral("---")}));
    }

    // Progress rows are disabled. The failed row alone carries a dismiss action, listed after its
    // (x) mark.
    void softwareUpdateRow_data() {
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("row");
        QTest::newRow("downloading")
            << int(SoftwareUpdateState::downloading)
            << QStringLiteral("update Downloading Software Update | The update will begin to "
                              "install automatically. [arrow.triangle.2.circlepath] (disabled)");
        QTest::newRow("installing") << int(SoftwareUpdateState::installing)
                                    << QStringLiteral(
                                           "update Installing Software Update | Your Orbel will reboot in a "
                                           "few moments... [arrow.triangle.2.circlepath] (disabled)");
        QTest::newRow("failed")
            << int(SoftwareUpdateState::failed)
            << QStringLiteral("update Software Update Failed | Yorv will try the update again in a "
                              "little while. [exclamationmark.circle.fill] (x) -> dismissSoftwareUpdate");
    }
    void softwareUpdateRow() {
        QFETCH(int, state);
        QFETCH(QString, row);
        MenuState menu;
        menu.device.state = DeviceState::connectedAuthenticated;
        menu.device.update = SoftwareUpdateState(state);
        // Only the first line is compared: the update row must come before everything else in the
        // full menu.
        QCOMPARE(listing(menu.builder().fullMenu()).first(), row);
    }

    // Without a configuration only the client's version is known, so there is one line. With one,
    // the device's version, serial number and type follow in that order.
    void brandingCyclesThroughTheOrbelsIdentity() {
        MenuState menu;
        const MenuEntry bare = menu.builder().brandingEntry();
        QCOMPARE(bare.lines, QStringList{QStringLiteral("Orbel Client v0.1.0")});
        menu.device.config = configuration();
        QCOMPARE(menu.builder().brandingEntry().lines,
                 (QStringList{QStringLiteral("Orbel Client v0.1.0"), QStringLiteral("Orbel v2.10.3"),
                              QStringLiteral("Serial: YV-0042"), QStringLiteral("Fennic Orbel")}));
        // Only the type changes, so only the line at index 3 is looked at again. The configuration
        // must already be set here, as it is accessed through the arrow.
        menu.device.config->info.orbelType = OrbelType::endpoint;
        QCOMPARE(menu.builder().brandingEntry().lines.at(3), QStringLiteral("Tarnic Orbel"));
    }

    void twoHundredNetworks() {
        MenuState menu;
        for (int i = 0; i < 200; ++i) {
            // Odd numbers get 80 and even ones 20, which makes 100 strong and 100 weak networks.
            // Padding to three digits, as in net-007, keeps the names distinct and equal in
            // length.
            menu.network.available << network(QStringLiteral("net-%1").arg(i, 3, 10, QLatin1Char('0')),
                                              i % 2 ? 80 : 20);
        }
        const MenuModel section = menu.builder().wifiNetworksSection();
        // A header, 100 strong rows and a separator; the 100 weak ones go into the submenu.
        QCOMPARE(section.size(), 1 + 100 + 1 + 2);
        // The section ends with the submenu and a separator, so of its 104 entries the submenu is
        // at index 102. Its children are the 100 weak networks plus a separator and the hidden
        // network command.
        QCOMPARE(section.at(section.size() - 2).children.size(), 100 + 2);
    }
};

// A QCoreApplication is enough, since the model is plain data and no widget is created. The moc
// file is included below because the class with Q_OBJECT is declared in this source file and not
// in a header.
ORBEL_TEST_MAIN_WITH(QCoreApplication, TestMenuModel)
#include "tst_menumodel.moc"
