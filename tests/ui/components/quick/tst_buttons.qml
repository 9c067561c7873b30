import QtQuick
import QtTest
import Yorv
import "../../support/HostileTexts.js" as Hostile

Item {
    id: root

    width: 400
    height: 300

    Component {
        id: buttonComponent

        YorvButton {
            width: 200
            title: "Go"
        }
    }

    Component {
        id: confirmationComponent

        YorvConfirmationButton {
            width: 200
            title: "Resend"
            confirmationTitle: "Sent"
            confirmationDuration: 300
        }
    }

    Component {
        id: copyComponent

        YorvCopyButton {
            text: "REF-42"
            copiedDuration: 300
        }
    }

    Item {
        id: disabledContainer

        enabled: false
    }

    SignalSpy {
        id: clicks
    }

    TestCase {
        name: "YorvButton"
        when: windowShown

        // Each row clicks elsewhere, so two rows' clicks never make a double click.
        property real clickX: 5

        function init() {
            clicks.clear();
        }

        function test_style_data() {
            return [
                { tag: "prominent", style: YorvButtonStyle.Prominent, disabled: false, filled: true },
                { tag: "prominent disabled", style: YorvButtonStyle.Prominent, disabled: true, filled: false },
                { tag: "standard", style: YorvButtonStyle.Standard, disabled: false, filled: false },
                { tag: "cancel", style: YorvButtonStyle.Cancel, disabled: false, filled: false },
                { tag: "cancel, destructive role", style: YorvButtonStyle.Cancel, disabled: false, filled: false,
                  role: YorvButton.DestructiveRole },
                { tag: "prominent, cancel role", style: YorvButtonStyle.Prominent, disabled: false, filled: true,
                  role: YorvButton.CancelRole },
            ];
        }

        function test_style(data) {
            const button = createTemporaryObject(buttonComponent, root, {
                style: data.style, disabled: data.disabled, role: data.role ?? YorvButton.NoRole });
            compare(button.highlighted, data.filled);
            clicks.target = button;
            clicks.signalName = "clicked";
            clickX += 30;
            mouseClick(button, clickX, button.height / 2);
            compare(clicks.count, data.disabled ? 0 : 1);
        }

        function test_disabledContainerDisablesTheButton() {
            const button = createTemporaryObject(buttonComponent, disabledContainer, {
                style: YorvButtonStyle.Prominent });
            verify(!button.enabled);
            // Drawn in the standard style, where the disabled text colour is readable.
            verify(!button.highlighted);
            disabledContainer.enabled = true;
            verify(button.enabled);
            verify(button.highlighted);
            disabledContainer.enabled = false;
        }

        // Without a title the button keeps the large control's height, as with one.
        function test_emptyTitleKeepsTheLargeSize() {
            const empty = createTemporaryObject(buttonComponent, root, { title: "" });
            const titled = createTemporaryObject(buttonComponent, root);
            compare(empty.height, YorvStyle.largeControlHeight + 2);
            compare(empty.implicitHeight, titled.implicitHeight);
        }
    }

    TestCase {
        name: "YorvConfirmationButton"
        when: windowShown

        function test_twoPressesWithinTheConfirmationRunTheActionOnce() {
            const button = createTemporaryObject(confirmationComponent, root);
            clicks.clear();
            clicks.target = button;
            clicks.signalName = "clicked";
            mouseClick(button);
            compare(button.showConfirmation, true);
            mouseClick(button);
            compare(clicks.count, 1);
            const face = findChild(button, "face");
            compare(face.title, "Sent");
            verify(!face.enabled);
            tryCompare(button, "showConfirmation", false, 10000);
            compare(face.title, "Resend");
            mouseClick(button);
            compare(clicks.count, 2);
        }

        function test_disabledNeverRuns() {
            const button = createTemporaryObject(confirmationComponent, root, { disabled: true });
            clicks.clear();
            clicks.target = button;
            clicks.signalName = "clicked";
            mouseClick(button);
            compare(clicks.count, 0);
            compare(button.showConfirmation, false);
        }
    }

    TestCase {
        name: "YorvCopyButton"
        when: windowShown

        function test_twoTapsCopyOnceAndKeepThePhrase() {
            const button = createTemporaryObject(copyComponent, root);
            Clipboard.copy("before");
            mouseClick(button);
            compare(Clipboard.text(), "REF-42");
            verify(button.copied);
            const phrase = button.confirmationText;
            verify(button.phrases.indexOf(phrase) >= 0);
            Clipboard.copy("pasted elsewhere");
            mouseClick(button);
            compare(Clipboard.text(), "pasted elsewhere");
            compare(button.confirmationText, phrase);
            tryCompare(button, "copied", false, 10000);
            compare(button.confirmationText, phrase);
            mouseClick(button);
            compare(Clipboard.text(), "REF-42");
        }

        // A reference from outside shows on one plain line, isolated, elided to the capsule, and
        // is copied as it came.
        function test_hostileReference_data() {
            return Hostile.cases;
        }
        function test_hostileReference(data) {
            const button = createTemporaryObject(copyComponent, root, { text: data.text });
            waitForRendering(button);
            const found = Hostile.problems(findChild(button, "value"), data.text);
            verify(found.length === 0, found.join(", "));
            compare(button.width, 150);
            mouseClick(button);
            compare(Clipboard.text(), data.text);
        }

        function test_sizeIgnoresTheTextLength() {
            const button = createTemporaryObject(copyComponent, root, { text: "x".repeat(500) });
            compare(button.width, 150);
            compare(button.height, 50);
        }
    }
}
