import QtQuick
import QtQuick.Layouts
import Yorv

// The last page: this kind of computer with a green check, and Done (or Return), which ends the
// flow.
FocusScope {
    id: page

    required property OnboardingViewModel model
    readonly property string stringsFileName: "OnboardingComplete"
    readonly property string title: StringTable.text(stringsFileName, "title")

    Keys.onReturnPressed: model.complete()
    Keys.onEnterPressed: model.complete()

    ColumnLayout {
        anchors.fill: parent
        anchors.leftMargin: 24
        anchors.rightMargin: 24
        anchors.bottomMargin: 24
        spacing: 8

        OnboardingPageHeaderView {
            Layout.fillWidth: true
            titleText: page.title
            bodyText: StringTable.text(page.stringsFileName, "body")

            Item {
                anchors.centerIn: parent
                width: 150
                height: 100

                DeviceSymbol {
                    objectName: "computerSymbol"
                    anchors.fill: parent
                    name: page.model !== null ? page.model.computerSymbol : ""
                    color: YorvStyle.yorvBlue
                }
                Rectangle {
                    objectName: "checkBadge"
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    width: 50
                    height: 50
                    radius: 25
                    color: "white"

                    DeviceSymbol {
                        anchors.fill: parent
                        name: "checkmark.circle.fill"
                        // Seen on its white backdrop, its mark too (the backdrop shows through it).
                        color: ControlPalette.distinct(YorvStyle.green, "white")
                    }
                }
            }
        }

        Item { Layout.fillHeight: true }

        YorvButton {
            objectName: "doneButton"
            Layout.fillWidth: true
            title: "Done"
            style: YorvButtonStyle.Prominent
            onClicked: page.model.complete()
        }
    }
}
