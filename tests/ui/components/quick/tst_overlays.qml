import QtQuick
import QtTest
import Yorv

Item {
    id: root

    width: 400
    height: 400

    Component {
        id: modalComponent

        ModalOverlay {
            property alias body: body

            width: 300
            height: 200

            Rectangle {
                id: body

                anchors.fill: parent
                color: "transparent"
            }
        }
    }

    SignalSpy {
        id: dismissals

        signalName: "dismiss"
    }

    TestCase {
        name: "ModalOverlay"
        when: windowShown

        function test_insets_data() {
            return [
                { tag: "top inset", addTopInset: true, top: 16 },
                { tag: "no top inset", addTopInset: false, top: 4 },
            ];
        }

        function test_insets(data) {
            const overlay = createTemporaryObject(modalComponent, root, { addTopInset: data.addTopInset });
            const topLeft = overlay.body.mapToItem(overlay, 0, 0);
            compare(topLeft.y, data.top);
            compare(overlay.height - (topLeft.y + overlay.body.height), 4);
        }

        function test_cancelLinkThroughTransparentContentDismisses() {
            const overlay = createTemporaryObject(modalComponent, root);
            dismissals.clear();
            dismissals.target = overlay;
            const link = findChild(overlay, "cancelLink");
            compare(link.contentItem.text, CommonStrings.cancel);
            mouseClick(overlay, link.width / 2, link.height / 2);
            compare(dismissals.count, 1);
        }
    }
}
