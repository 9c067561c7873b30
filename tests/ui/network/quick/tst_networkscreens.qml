import QtQuick
import QtTest
import Yorv
import Orbel.NetworkTest

// The Wi-Fi screens: sections and rows, hover, the rows' menus, a confirmed forget, the connect
// sheet opening and closing, and the wired status.
Item {
    id: root

    width: 600
    height: 1100

    Component {
        id: networksComponent

        NetworksView {
            width: root.width
            height: root.height
        }
    }

    Component {
        id: discoveryComponent

        DiscoverySettingsView {
            width: 800
            height: 500
        }
    }

    Component {
        id: settingsComponent

        NetworkSettingsView {
            width: root.width
            height: root.height
        }
    }

    TestCase {
        name: "NetworkScreens"
        when: windowShown

        function makeView(wired, wifi) {
            NetworkDoubles.clearCalls();
            const view = createTemporaryObject(networksComponent, root,
                                               { viewModel: NetworkDoubles.networksModel(wired, wifi) });
            verify(view);
            waitForRendering(view);
            return view;
        }

        function row(view, ssid) {
            return findChild(view, "row:" + ssid);
        }

        function test_sectionsAndRows() {
            const view = makeView(false, true);
            compare(findChild(view, "wiredView").visible, false);
            for (const title of ["Connected", "Known", "Available", "Available - Weak Signal"])
                verify(findChild(view, "section:" + title).visible, title);
            compare(findChild(row(view, "Home"), "signalText").text, "Excellent Signal");
            compare(findChild(row(view, "Far"), "signalText").text, "Terrible Signal");
            compare(row(view, ""), null, "the scan's nameless network has no row");
            verify(findChild(view, "networkKeys").activeFocusOnTab, "the rows are a Tab stop");
            compare(NetworkDoubles.calls, ["refresh"]); // shown: refreshed once
        }

        // No network: the scanning indicator while a scan runs, else a line that says so, never
        // an empty area under a text that points at a list; and no Tab stop over no row.
        function test_noNetworks_data() {
            return [ { tag: "scanning", scanning: true }, { tag: "no scan", scanning: false } ];
        }
        function test_noNetworks(data) {
            const view = createTemporaryObject(networksComponent, root,
                                               { viewModel: NetworkDoubles.emptyNetworksModel(data.scanning) });
            waitForRendering(view);
            compare(findChild(view, "scanningView").visible, data.scanning);
            const line = findChild(view, "noNetworksText");
            compare(line.visible, !data.scanning);
            compare(line.text, "No Visible Networks");
            verify(line.height > 0 && line.width > 0);
            verify(!findChild(view, "networkKeys").activeFocusOnTab, "no Tab stop over no row");
        }

        // A section without services shows no heading; the others show theirs over their rows.
        function test_discoveryHeadingsOnlyOverServices() {
            const view = createTemporaryObject(discoveryComponent, root, { model: NetworkDoubles.discoveryModel() });
            tryVerify(() => findChild(view, "service:Hotel") !== null);
            verify(findChild(view, "section:Connected").visible);
            verify(findChild(view, "section:Inactive").visible);
            verify(!findChild(view, "section:Not Connected").visible);
        }

        function test_hoverNeedsListAndRow() {
            const view = makeView(false, true);
            const office = row(view, "Office");
            const background = findChild(office, "hoverBackground");
            mouseMove(office, office.width / 2, office.height / 2);
            tryCompare(office, "highlighted", true);
            fuzzyCompare(background.color.a, 0.25, 0.01);
            mouseMove(row(view, "Cafe"), 5, 5);
            tryCompare(office, "highlighted", false);
        }

        function test_menuItemsPerRow_data() {
            return [
                { tag: "connected and saved", ssid: "Home", disconnect: true, forget: true },
                { tag: "saved", ssid: "Office", disconnect: false, forget: true },
                { tag: "available", ssid: "Cafe", disconnect: false, forget: false },
            ];
        }

        function test_menuItemsPerRow(data) {
            const view = makeView(false, true);
            const item = row(view, data.ssid);
            mouseClick(item, item.width / 2, item.height / 2, Qt.RightButton);
            compare(item.menu.opened, data.disconnect || data.forget);
            compare(findChild(item.menu, "disconnectItem").visible, data.disconnect);
            compare(findChild(item.menu, "forgetItem").visible, data.forget);
            item.menu.close();
        }

        function test_forgetAsksFirst() {
            const view = makeView(false, true);
            const office = row(view, "Office");
            mouseClick(office, office.width / 2, office.height / 2, Qt.RightButton);
            findChild(office.menu, "forgetItem").triggered();
            const alert = findChild(view, "forgetAlert");
            tryCompare(alert, "opened", true);
            compare(findChild(alert, "message").text, "Are you sure you want to forget \u2068Office\u2069?");
            compare(NetworkDoubles.calls, ["refresh"]);
            mouseClick(findChild(alert, "forgetButton"));
            tryCompare(NetworkDoubles, "calls", ["refresh", "forget Office"]);
        }

        function test_connectSheetOpensAndCancels() {
            const view = makeView(false, true);
            const wifi = findChild(view, "wifiView");
            const secure = row(view, "Secure");
            mouseClick(secure, secure.width / 2, secure.height / 2);
            tryCompare(wifi.controller, "connectModalOpen", true);
            tryCompare(wifi.sheet, "opened", true);
            const cancel = findChild(wifi.sheet.contentItem, "cancelButton");
            verify(cancel);
            compare(findChild(wifi.sheet.contentItem, "connectButton").enabled, false);
            mouseClick(cancel);
            tryCompare(wifi.sheet, "visible", false);
            compare(view.viewModel.hasSelectedNetwork, false);
        }

        // The sheet opens with the typing in its password field; Tab follows the controls as drawn
        // and comes back round; Return joins with what was typed.
        function test_connectSheetTakesTheTyping() {
            const view = makeView(false, true);
            const wifi = findChild(view, "wifiView");
            const secure = row(view, "Secure");
            mouseClick(secure, secure.width / 2, secure.height / 2);
            tryCompare(wifi.sheet, "opened", true);
            const field = findChild(wifi.sheet.contentItem, "passwordField");
            tryVerify(() => field.activeFocus);
            for (const c of "secret-pass")
                keyClick(c);
            compare(field.text, "secret-pass");
            const order = ["showPasswordToggle", "connectButton", "cancelButton", "passwordField"];
            for (const name of order) {
                keyClick(Qt.Key_Tab);
                tryVerify(() => findChild(wifi.sheet.contentItem, name).activeFocus, 1000, name);
            }
            keyClick(Qt.Key_Return);
            tryCompare(NetworkDoubles, "calls", ["refresh", "connect Secure secret-pass"]);
        }

        // Settings' Wi-Fi list and the first run's (both this view): a row for each network whose
        // name a person can read, none for a nameless one; the saved-networks sheet likewise.
        function test_listsOnlyNamesAPersonCanRead() {
            NetworkDoubles.clearCalls();
            const view = createTemporaryObject(networksComponent, root,
                                               { viewModel: NetworkDoubles.sampleNetworksModel() });
            verify(view);
            waitForRendering(view);
            let readable = 0;
            for (const sample of NetworkDoubles.ssidSamples()) {
                const found = row(view, sample.ssid);
                if (!sample.readable) {
                    compare(found, null, sample.tag);
                    continue;
                }
                ++readable;
                verify(found !== null && found.visible, sample.tag);
                compare(findChild(found, "name").text, OutsideText.line(sample.ssid), sample.tag);
            }
            compare(view.viewModel.availableNetworks.count, readable);
            compare(view.viewModel.savedNetworks.count, readable);
        }

        SignalSpy {
            id: homeClicks

            signalName: "clicked"
        }

        SignalSpy {
            id: officeClicks

            signalName: "clicked"
        }

        // One gesture, one action: a click pressed within the desktop's double-click interval
        // after a row acted does nothing, on that row or on another that came under the pointer;
        // the next click acts again. Quick Test leaves 500 ms between a release and the next press:
        // a desktop interval of 600 ms takes the second of two clicks, not the third.
        function test_secondClickWithinTheIntervalDoesNothing() {
            const interval = Qt.styleHints.mouseDoubleClickInterval;
            NetworkDoubles.setDoubleClickInterval(600);
            try {
                const view = makeView(false, true);
                const home = row(view, "Home");
                const office = row(view, "Office");
                homeClicks.target = home;
                officeClicks.target = office;
                homeClicks.clear();
                officeClicks.clear();
                mouseDoubleClickSequence(home, home.width / 2, home.height / 2);
                compare(homeClicks.count, 1);
                mouseClick(home, home.width / 2, home.height / 2);
                compare(homeClicks.count, 2);
                mouseClick(office, office.width / 2, office.height / 2);
                compare(officeClicks.count, 0);
                mouseClick(office, office.width / 2, office.height / 2);
                compare(officeClicks.count, 1);
            } finally {
                homeClicks.target = null;
                officeClicks.target = null;
                NetworkDoubles.setDoubleClickInterval(interval);
            }
        }

        function test_directJoinShowsProgressInPlaceOfTheList() {
            const view = makeView(false, true);
            const cafe = row(view, "Cafe");
            mouseClick(cafe, cafe.width / 2, cafe.height / 2);
            tryCompare(findChild(view, "joinProgress"), "visible", true);
            compare(findChild(view, "networkList").visible, false);
            compare(NetworkDoubles.calls, ["refresh", "connect Cafe "]);
        }

        function test_wiredStatus() {
            let view = makeView(true, true);
            compare(findChild(view, "wiredView").visible, true);
            compare(findChild(view, "wiredText").text, "Connected via Ethernet.");
            view = makeView(false, false);
            compare(findChild(view, "wiredView").visible, true);
            compare(findChild(view, "wiredText").text, "Not Connected to Ethernet.");
            compare(NetworkDoubles.calls, ["fetchConnection"]);
        }

        function makeSettings() {
            NetworkDoubles.clearCalls();
            const view = createTemporaryObject(settingsComponent, root,
                                               { model: NetworkDoubles.networksModel(false, true) });
            verify(view);
            waitForRendering(view);
            return view;
        }

        function addressTitles(view) {
            const titles = [];
            for (const title of ["Public IP", "Local IP", "Router IP", "Yorv IP", "MAC Address"]) {
                if (findChild(view, "address:" + title))
                    titles.push(title);
            }
            return titles;
        }

        function test_settingsTabSelectsTheFirstConnectedInterface() {
            const view = makeSettings();
            compare(view.model.selectedInterface.interfaceName, "Wi-Fi");
            verify(findChild(view, "section:Connected").visible);
            compare(findChild(findChild(view, "interface:Ethernet"), "statusText").text, "Not Connected");
            tryCompare(findChild(view, "pane"), "status", Loader.Ready);
            compare(addressTitles(view), ["Public IP", "Local IP", "Router IP", "MAC Address"]);

            // A selection that becomes none falls back to the first connected interface.
            mouseClick(findChild(view, "interface:Haverel"));
            compare(view.model.selectedInterface.interfaceName, "Haverel");
            view.model.selectInterface(undefined);
            tryVerify(() => view.model.selectedInterface.interfaceName === "Wi-Fi");
        }

        function test_haverelShowsOnlyItsAddress() {
            const view = makeSettings();
            const haverel = findChild(view, "interface:Haverel");
            mouseClick(haverel);
            compare(view.model.selectedInterface.interfaceName, "Haverel");
            tryCompare(findChild(view, "pane"), "item", null);
            tryVerify(() => addressTitles(view).length === 1 && addressTitles(view)[0] === "Yorv IP");
            compare(findChild(view, "address:Yorv IP").value, "N/A");
        }

        function test_ethernetOptionIsStoredAtOnce() {
            const view = makeSettings();
            view.model.setShowWifiNetworksWhenEthernetConnected(false);
            mouseClick(findChild(view, "interface:Ethernet"));
            const toggle = findChild(view, "showWifiToggle");
            tryVerify(() => toggle !== null && toggle.visible);
            waitForRendering(view);
            compare(toggle.isOn, false);
            mouseClick(findChild(toggle, "switch"));
            compare(view.model.showWifiNetworksWhenEthernetConnected(), true);
        }

        function test_savedNetworksSheetForgetsAfterConfirming() {
            const view = makeSettings();
            const button = findChild(view, "allSavedNetworksButton");
            tryVerify(() => button !== null && button.visible);
            mouseClick(button);
            const pane = findChild(view, "pane").item;
            tryCompare(pane.savedNetworksSheet, "opened", true);
            const content = pane.savedNetworksSheet.contentItem;
            const forget = findChild(content, "forgetButton");
            compare(forget.enabled, false);
            tryVerify(() => findChild(content, "known:Office") !== null);
            const office = findChild(content, "known:Office");
            mouseClick(office);
            compare(forget.enabled, true);
            mouseClick(forget);
            const alert = findChild(content, "knownNetworkList").forgetAlert;
            tryCompare(alert, "opened", true);
            compare(findChild(alert, "message").text, "Are you sure you want to forget \u2068Office\u2069?");
            mouseClick(findChild(alert, "forgetButton"));
            tryCompare(NetworkDoubles, "calls", ["forget Office"]);
            verify(pane.savedNetworksSheet.opened); // the sheet stays
            compare(forget.enabled, false);
            tryVerify(() => findChild(content, "known:Office") === null);
        }
    }
}
