import QtQuick
import QtQuick.Controls

// Fixture of check-plain-text: each line marked BAD in a comment is exactly one fault.
Item {
    Text { text: "a" } // BAD
    Text { textFormat: Text.PlainText; text: "<b>" }
    Text { // BAD
        text: "{ textFormat: Text.PlainText }"
        Rectangle { property int textFormat: Text.PlainText }
    }
    YorvText { text: "plain by itself" }
    Label { text: "b"; textFormat: Text.PlainText }
    T.Label { text: "c" } // BAD
    ToolTip { text: "d" } // BAD
    ToolTip {
        text: "e"
        contentItem: Text { textFormat: Text.PlainText; text: "e" }
    }
    Button { text: "f" } // BAD
    Button { text: "g"; contentItem: Text { textFormat: Text.PlainText; text: "g" } }
    Switch { checked: true }
    CheckBox { text: "h" } // BAD
    Rectangle { ToolTip.text: "i" } // BAD
    Item { Component.onCompleted: ToolTip.show("j") } // BAD
    Text { textFormat: Text.RichText; text: "k" } // BAD
    GroupBox { title: "l" } // BAD
    /* Text { text: "in a comment" } */
    property string s: "Text { text: 'in a string' }"
}
