.pragma library
.import QtQuick 2.15 as Q

// Texts a hostile Orbel, network or computer could send, for every kind of place that shows
// outside text. Each place must show each of them as plain text on one line, isolated, elided to
// its box, never wider than its box and never blank when the text is not empty.
var cases = [
    { tag: "long", text: "W".repeat(400) },
    { tag: "multi-line", text: "first\nsecond\r\nthird\u2028fourth\u2029fifth\u0085sixth" },
    { tag: "direction controls", text: "\u202Ex\u202D y \u202B<z" },
    { tag: "markup", text: "<b>bold</b> <img src=\"x\"> &amp; <br>" },
    { tag: "format markers", text: "%1 %@ %s %n %%" },
    { tag: "emoji", text: "\u{1F600}\u{1F1FA}\u{1F1F8}\u{1F469}\u200D\u{1F469}\u200D\u{1F467}" },
    { tag: "empty", text: "" }
];

// The faults of one painted text item showing `source` (empty when none).
function problems(item, source) {
    var found = [];
    if (item.textFormat !== Q.Text.PlainText)
        found.push("not plain text");
    if (item.lineCount !== 1)
        found.push("painted on " + item.lineCount + " lines");
    if (/[\n\r\u2028\u2029\u0085]/.test(item.text))
        found.push("a line break in the text");
    if (source.length > 0) {
        if (item.text.indexOf("\u2068") < 0 || item.text.indexOf("\u2069") < 0)
            found.push("not isolated");
        if (!(item.contentWidth > 0))
            found.push("blank");
    }
    if (item.contentWidth > item.width + 1)
        found.push("painted " + item.contentWidth + " wide in a box of " + item.width);
    var lineHeight = item.fontInfo.pixelSize * 2;
    if (item.contentHeight > lineHeight)
        found.push("painted " + item.contentHeight + " high for one line");
    return found;
}
