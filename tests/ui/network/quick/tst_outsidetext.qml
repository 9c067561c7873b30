import QtQuick
import QtTest
import Yorv
import "../../support/HostileTexts.js" as Hostile

// Hostile SSIDs and service names in the Wi-Fi list's rows and the interface headers: one plain
// line each, isolated, elided to its box; a row made narrow and then wide again shows its name.
Item {
    id: root

    width: 600
    height: 400

    Component {
        id: rowComponent

        NetworkItem {
            width: 320
            iconName: "WifiBarsExcellentStrength"
            signalText: "Excellent Signal"
        }
    }
    Component {
        id: interfaceComponent

        NetworkSettingsInterfaceStatusView {
            width: 320
            statusString: "Connected"
            imageName: "wifi"
            isConnected: true
        }
    }
    Component {
        id: serviceComponent

        DiscoverySettingsInterfaceStatusView {
            width: 320
        }
    }

    TestCase {
        name: "NetworkOutsideText"
        when: windowShown

        function check(item, text, what) {
            const found = Hostile.problems(item, text);
            verify(found.length === 0, what + ": " + found.join(", "));
        }

        function test_places_data() {
            return Hostile.cases;
        }
        function test_places(data) {
            const row = createTemporaryObject(rowComponent, root, { displayName: data.text });
            const header = createTemporaryObject(interfaceComponent, root, { interfaceName: data.text });
            const compact = createTemporaryObject(interfaceComponent, root,
                                                  { interfaceName: data.text, compact: true });
            const service = createTemporaryObject(serviceComponent, root,
                                                  { service: { interfaceName: data.text, isEnabled: true } });
            waitForRendering(row);
            check(findChild(row, "name"), data.text, "list row");
            check(findChild(header, "interfaceName"), data.text, "interface header");
            check(findChild(compact, "interfaceName"), data.text, "interface row");
            check(findChild(service, "serviceName"), data.text, "service row");
            for (const item of [row, header, compact, service]) {
                const text = findChild(item, "name") || findChild(item, "interfaceName") || findChild(item, "serviceName");
                verify(text.mapToItem(item, text.width, 0).x <= item.width + 1, "inside its row");
            }

            row.width = 40;
            waitForRendering(row);
            row.width = 320;
            waitForRendering(row);
            check(findChild(row, "name"), data.text, "list row after a resize");
        }
    }
}
