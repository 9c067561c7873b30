import QtQuick
import QtTest
import Orbel.Test
import Yorv

// Hostile strings through every text of the kit: each is shown as it is, never read as markup, and
// no image it names is fetched.
Item {
    id: root

    width: 600
    height: 600

    property string hostile

    Component {
        id: kitComponent

        Column {
            width: 500

            YorvText { text: root.hostile; width: 500; wrapMode: Text.Wrap }
            YorvLabel { text: root.hostile; width: 500; elide: Text.ElideRight }
            YorvButton { title: root.hostile; width: 500 }
            YorvDataCell { title: root.hostile; value: root.hostile; width: 500 }
            YorvStatusCell { title: root.hostile; value: root.hostile; width: 500 }
            YorvDataListHeader { text: root.hostile; width: 500 }
            YorvTextFieldLabel { text: root.hostile; width: 500 }
            YorvSettingsItem { title: root.hostile; description: root.hostile; width: 500 }
            YorvSettingsToggle { title: root.hostile; description: root.hostile; width: 500 }
            YorvConfirmationButton { title: root.hostile; width: 500 }
            YorvCopyButton { text: root.hostile }
            LoadingOverlay { message: root.hostile; width: 500; height: 100 }
            YorvToolTip { objectName: "toolTip"; text: root.hostile; visible: true }
        }
    }

    // Every object below item whose text is the given one, tooltips' content included.
    function textsShowing(item, text, found) {
        // Outside text may be shown isolated (U+2068 ... U+2069), as the data cell's value is.
        const isolated = "\u2068" + text + "\u2069";
        if ((item.text === text || item.text === isolated) && item.textFormat !== undefined)
            found.push(item);
        const children = item.children ?? [];
        for (let i = 0; i < children.length; ++i)
            textsShowing(children[i], text, found);
        return found;
    }

    TestCase {
        name: "PlainText"
        when: windowShown

        function test_hostile_data() {
            return [
                { tag: "bold markup", text: "<b>x</b>" },
                { tag: "image", text: "<img src=" + PageServer.url("/hostile.png") + ">" },
                { tag: "ampersand", text: "a&b" },
                { tag: "right-to-left override", text: "\u202Eevil" },
                { tag: "placeholders", text: "%1%2" },
                { tag: "10,000 characters", text: "W".repeat(10000) },
            ];
        }

        function test_hostile(data) {
            PageServer.clear();
            root.hostile = data.text;
            const kit = createTemporaryObject(kitComponent, root);
            verify(kit);
            const texts = textsShowing(kit, data.text, []);
            const toolTip = findChild(kit, "toolTip");
            textsShowing(toolTip.contentItem, data.text, texts);
            // YorvText, YorvLabel, the button, the data and status cells' titles and values, both
            // headers, two settings rows' titles and descriptions, the confirmation and copy buttons,
            // the loading message and the tooltip.
            compare(texts.length, 17);
            for (const text of texts)
                compare(text.textFormat, Text.PlainText, text + " renders markup");
            // The copy tooltip of the data cell carries the value into its format once.
            compare(findChild(kit.children[3], "toolTip").text, "Copy \"\u2068" + data.text + "\u2069\"");
            wait(100);
            compare(PageServer.requests, []);
        }

        // What the kit's build costs with the longest text: a figure, not a test (a loaded
        // machine takes any time).
        function benchmark_longText() {
            root.hostile = "W".repeat(10000);
            const kit = createTemporaryObject(kitComponent, root);
            verify(kit);
        }
    }
}
