import QtQuick
import QtTest
import Yorv
import Orbel.NetworkTest
import Orbel.Test
import "../../support/SheetChecks.js" as Checks

// The sheets and alerts of the Networks and Discovery tabs, at the settings window's size: opened
// from the keyboard, each takes the focus to its first control (an alert to its Cancel), told to a
// screen reader in its title, and gives it straight back on closing, with no nameless stop either
// way; and each takes every click on it for itself: nothing of the tab behind it (rows with tap
// handlers, buttons, lists) takes part in a click where it lies.
Item {
    id: root

    width: 800
    height: 600

    Component {
        id: networksComponent

        NetworkSettingsView {
            y: 52 // under the tab bar
            width: root.width
            height: root.height - y
        }
    }

    Component {
        id: discoveryComponent

        DiscoverySettingsView {
            y: 52
            width: root.width
            height: root.height - y
        }
    }

    TestCase {
        id: focusCase

        name: "SheetFocus"
        when: windowShown

        function wifiPane() {
            const view = createTemporaryObject(networksComponent, root,
                                               { model: NetworkDoubles.networksModel(false, true) });
            tryCompare(findChild(view, "pane"), "status", Loader.Ready);
            waitForRendering(view);
            return findChild(view, "pane").item;
        }

        function test_knownNetworks() {
            const pane = wifiPane();
            const button = findChild(pane, "allSavedNetworksButton");
            Checks.focusInAndBack(focusCase, FocusLog, button, pane.savedNetworksSheet,
                                  "Cancel", "Known Networks");
        }

        // Over the sheet: Cancel (the default), and back to the sheet's Forget.
        function test_forgetAlert() {
            const pane = wifiPane();
            pane.savedNetworksSheet.open();
            tryCompare(pane.savedNetworksSheet, "opened", true);
            const content = pane.savedNetworksSheet.contentItem;
            tryVerify(() => findChild(content, "known:Office") !== null);
            mouseClick(findChild(content, "known:Office"));
            const list = findChild(content, "knownNetworkList");
            const forget = findChild(content, "forgetButton");
            Checks.focusInAndBack(focusCase, FocusLog, forget, list.forgetAlert, "Cancel",
                                  "Forget Network");
        }

        // The connect sheet of a secured network, opened from the Wi-Fi list: its password field,
        // and Escape back to the list.
        function test_connectSheet() {
            const pane = wifiPane();
            const list = findChild(pane, "networkKeys");
            list.forceActiveFocus(Qt.TabFocusReason);
            FocusLog.start();
            findChild(pane, "row:Secure").clicked(); // as Return on its row does
            const sheet = findChild(pane, "connectSheet");
            tryCompare(sheet, "opened", true);
            tryVerify(() => FocusLog.stops.length > 0
                      && /^EditableText 'Password' in 'Connect'$/.test(FocusLog.stops[FocusLog.stops.length - 1]),
                      2000, JSON.stringify(FocusLog.stops));
            const told = FocusLog.stops.length;
            keyClick(Qt.Key_Escape);
            tryVerify(() => !sheet.visible);
            tryVerify(() => list.activeFocus);
            wait(50);
            const out = FocusLog.stops.slice(told);
            FocusLog.stop();
            Checks.wayOut(focusCase, out);
        }

        function test_discoverySwitch() {
            const view = createTemporaryObject(discoveryComponent, root, { model: NetworkDoubles.discoveryModel() });
            tryVerify(() => findChild(view, "service:Hotel") !== null);
            mouseClick(findChild(view, "service:Hotel"));
            const button = findChild(view, "switchButton");
            tryVerify(() => button.visible);
            const confirmation = findChild(view, "switchConfirmation");
            Checks.focusInAndBack(focusCase, FocusLog, button, confirmation, "Cancel",
                                  () => confirmation.header.text);
        }
    }

    TestCase {
        id: clickCase

        name: "SheetClicks"
        when: windowShown

        function wifiPane() {
            const view = createTemporaryObject(networksComponent, root,
                                               { model: NetworkDoubles.networksModel(false, true) });
            tryCompare(findChild(view, "pane"), "status", Loader.Ready);
            waitForRendering(view);
            return findChild(view, "pane").item;
        }

        // Over the interface rows (tap handlers) and the Wi-Fi pane.
        function test_knownNetworks() {
            const pane = wifiPane();
            pane.savedNetworksSheet.open();
            tryVerify(() => findChild(pane.savedNetworksSheet.contentItem, "known:Office") !== null);
            Checks.clicksStayIn(clickCase, PopupClicks, pane.savedNetworksSheet);
        }

        // The confirmation over the saved networks' sheet and the tab behind.
        function test_forgetAlert() {
            const pane = wifiPane();
            pane.savedNetworksSheet.open();
            tryCompare(pane.savedNetworksSheet, "opened", true);
            const list = findChild(pane.savedNetworksSheet.contentItem, "knownNetworkList");
            list.forgetAlert.ask(null, "Office");
            Checks.clicksStayIn(clickCase, PopupClicks, list.forgetAlert, () => list.forgetAlert.ask(null, "Office"));
        }

        // Over the Wi-Fi list's rows (tap and hover handlers).
        function test_connectSheet() {
            const pane = wifiPane();
            const secure = findChild(pane, "row:Secure");
            secure.clicked(); // as its tap does
            const sheet = findChild(pane, "connectSheet");
            Checks.clicksStayIn(clickCase, PopupClicks, sheet, () => secure.clicked());
        }

        // Over the services' rows (tap handlers) and the detail's buttons.
        function test_discoverySwitch() {
            const view = createTemporaryObject(discoveryComponent, root, { model: NetworkDoubles.discoveryModel() });
            tryVerify(() => findChild(view, "service:Hotel") !== null);
            mouseClick(findChild(view, "service:Hotel"));
            const button = findChild(view, "switchButton");
            tryVerify(() => button.visible);
            waitForRendering(view);
            mouseClick(button);
            Checks.clicksStayIn(clickCase, PopupClicks, findChild(view, "switchConfirmation"), () => mouseClick(button));
        }
    }
}
