import QtQuick
import QtTest

// Passes every check, but its QML is faulty: the run must fail on the warnings alone.
TestCase {
    name: "WarningRule"

    Item {
        id: broken
        property var record: null
        property int size: record.size // TypeError: Cannot read property 'size' of null
        width: height + 1
        height: width + 1 // binding loop
    }

    function test_checksPass() {
        verify(broken !== null)
    }
}
