import QtQuick
import Yorv

// The field for a one-time sign-in code: the kit's text field with its text at 24 px. (The
// desktop offers no one-time-code autofill, so there is no content type to set.)
YorvTextFieldStyle {
    font: YorvStyle.oneTimeCode
    inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
}
