pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Yorv

// The other computers in a table (name, operating system, created, last sign-in), one selectable
// row each; Delete shows while a row is selected, and a small indicator while work runs.
ColumnLayout {
    id: tableView

    required property ComputersViewModel model
    property string stringsFileName: "Computers"
    // Rows are identified by the user's id: the row follows the selection across reloads.
    readonly property int selectedRow: {
        const count = model.computerCount;
        return model.hasSelection && count > 0 ? model.computersModel.rowOf(model.selectedComputer) : -1;
    }

    spacing: 0

    YorvCard {
        Layout.fillWidth: true
        Layout.fillHeight: true

        // The column titles, one per column at the table's column widths (a plain row: a header
        // view synced to the table left stale cells behind, drawn over "Name").
        Item {
            id: columnHeader
            objectName: "columnHeader"
            Layout.fillWidth: true
            implicitHeight: 26

            Row {
                anchors.fill: parent

                Repeater {
                    model: tableView.model.computersModel.columnCount()

                    YorvText {
                        required property int index

                        width: table.width / 4
                        height: columnHeader.height
                        leftPadding: 8
                        verticalAlignment: Text.AlignVCenter
                        elide: Text.ElideRight
                        font: YorvStyle.bodyBold
                        color: YorvStyle.secondaryText
                        text: tableView.model.computersModel.headerData(index, Qt.Horizontal)
                    }
                }
            }
            Rectangle {
                anchors.bottom: parent.bottom
                width: parent.width
                height: 1
                color: YorvStyle.separator
            }
        }

        TableView {
            id: table

            objectName: "computersTable"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumHeight: 120
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: tableView.model.computersModel
            columnWidthProvider: column => table.width / 4
            onWidthChanged: forceLayout()
            ScrollBar.vertical: ScrollBar {}

            // One Tab stop: Up and Down select the row above or below, Space selects the current
            // row or clears the selection, as a click does; the current row shows the focus. It is
            // told to a screen reader as the focused one (RowFocus): the line its first cell holds.
            property int focusedRow: -1
            // The focused row's line, while it is made.
            property Item focusedLine: null
            function moveTo(row) {
                table.focusedRow = Math.max(0, Math.min(tableView.model.computerCount - 1, row));
                tableView.model.selectedComputer = tableView.model.computersModel.idAt(table.focusedRow);
                FocusReveal.reveal(focusRing);
                RowFocus.tell(table, table.focusedLine);
            }
            activeFocusOnTab: true
            Accessible.role: Accessible.Table
            Accessible.name: qsTr("Other computers")
            onActiveFocusChanged: {
                if (!activeFocus)
                    return;
                if (focusedRow < 0)
                    focusedRow = Math.max(0, tableView.selectedRow);
                RowFocus.tell(table, table.focusedLine);
            }
            Keys.onUpPressed: moveTo(table.focusedRow - 1)
            Keys.onDownPressed: moveTo(table.focusedRow + 1)
            Keys.onSpacePressed: {
                const id = tableView.model.computersModel.idAt(table.focusedRow);
                tableView.model.selectedComputer = table.focusedRow === tableView.selectedRow ? "" : id;
            }

            YorvFocusRing {
                id: focusRing

                y: table.focusedRow * 28
                width: table.contentWidth
                height: 28
                surface: YorvStyle.textBackground
                visible: table.activeFocus && table.focusedRow >= 0 && table.focusedRow < tableView.model.computerCount
            }

            delegate: Rectangle {
                id: cell

                required property string display
                required property var rowTexts
                required property int row
                required property int column

                implicitHeight: 28
                color: cell.row === tableView.selectedRow ? YorvStyle.accent
                                                          : (cell.row % 2 ? Qt.rgba(YorvStyle.separator.r, YorvStyle.separator.g,
                                                                          YorvStyle.separator.b, 0.05)
                                                                : "transparent")

                YorvText {
                    anchors.fill: parent
                    anchors.leftMargin: 8
                    anchors.rightMargin: 4
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideRight
                    color: cell.row === tableView.selectedRow ? YorvStyle.selectedText : YorvStyle.primaryText
                    text: OutsideText.line(cell.display)
                }
                // The row as a screen reader is told it, over the whole line: its texts in the
                // order they are shown. A row made anew in the focused one's place (a reload) is
                // told again only when its words changed.
                Item {
                    id: line

                    readonly property bool keyboardRow: true
                    // (no table: the cell is being destroyed)
                    readonly property bool focused: visible && table !== null && cell.row === table.focusedRow

                    visible: cell.column === 0
                    width: table.contentWidth
                    height: cell.height
                    Accessible.role: Accessible.Row
                    Accessible.name: cell.rowTexts.map(text => OutsideText.line(text)).join(", ")
                    onFocusedChanged: {
                        if (focused) {
                            table.focusedLine = line;
                            RowFocus.follow(table, line);
                        } else if (table !== null && table.focusedLine === line) {
                            table.focusedLine = null;
                        }
                    }
                }
                TapHandler {
                    onTapped: {
                        table.focusedRow = cell.row;
                        const id = tableView.model.computersModel.idAt(cell.row);
                        tableView.model.selectedComputer = cell.row === tableView.selectedRow ? "" : id;
                    }
                }
            }
        }
    }

    RowLayout {
        Layout.fillWidth: true
        Layout.topMargin: YorvStyle.padding
        spacing: YorvStyle.padding

        DevicePushButton {
            objectName: "deleteButton"
            Layout.leftMargin: YorvStyle.padding
            Layout.bottomMargin: YorvStyle.padding
            visible: tableView.model.hasSelection
            flat: true
            symbol: "trash"
            text: CommonStrings.deleteText
            textColor: YorvStyle.red
            onClicked: tableView.model.showDeleteConfirmation = true
        }
        Item {
            Layout.fillWidth: true
        }
        YorvSpinner {
            objectName: "smallProgress"
            Layout.margins: YorvStyle.padding
            Layout.preferredWidth: 20
            Layout.preferredHeight: 20
            visible: tableView.model.isLoading
            running: visible
        }
    }
}
