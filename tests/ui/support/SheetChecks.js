// What every sheet, alert and popover of the screens must do, checked from a Qt Quick Test (`test`,
// its TestCase) with the Orbel.Test singletons FocusLog and PopupClicks (passed in as `log` and
// `clicks`: a library script sees no imports).
.pragma library

function literal(text) {
    return text.replace(/[.*+?^${}()|[\]\\]/g, "\\$&");
}

// Return on `opener` opens `popup`: the focus goes to its control named `control`, told to a screen
// reader in the popup's `title` (a string, or a function that reads it once open); Escape gives it
// straight back to the opener, with its ring, told once. No stop told on the way is nameless.
function focusInAndBack(test, log, opener, popup, control, title) {
    opener.forceActiveFocus(Qt.TabFocusReason);
    log.start();
    test.keyClick(Qt.Key_Return);
    test.tryCompare(popup, "opened", true);
    const named = typeof title === "function" ? title() : title;
    test.verify(named.length > 0, "the popup's title");
    const inside = new RegExp("^\\w+ '" + literal(control) + "' in '" + literal(named) + "'$");
    test.tryVerify(() => log.stops.length > 0 && inside.test(log.stops[log.stops.length - 1]), 2000,
                   "the opening told: " + JSON.stringify(log.stops));
    for (const stop of log.stops)
        test.verify(!stop.includes("''"), "a nameless stop on the way in: " + JSON.stringify(log.stops));
    const told = log.stops.length;
    test.keyClick(Qt.Key_Escape);
    test.tryVerify(() => !popup.visible);
    test.tryVerify(() => opener.activeFocus);
    test.wait(50); // anything more that is told
    const out = log.stops.slice(told);
    log.stop();
    wayOut(test, out);
    test.verify(opener.visualFocus, "the ring shows again");
}

// The stops told as a popup closed (`out`): the opener alone, named, and where the opener is a list,
// after it the list's current row.
function wayOut(test, out) {
    const opener = out.length === 2 && /^(ListItem|Row) /.test(out[1]) ? out.slice(0, 1) : out;
    test.compare(opener.length, 1, "the way out: " + JSON.stringify(out));
    for (const stop of out)
        test.verify(!stop.includes("''"), "a nameless stop on the way out: " + JSON.stringify(out));
}

// A click on the open `popup` where it lies over what takes the pointer behind it, in each place
// that differs in what takes the pointer there (looked for every 6 px), acts in the popup alone
// (`reopen`, when given, opens it again after a click that closed it).
function clicksStayIn(test, clicks, popup, reopen) {
    test.tryCompare(popup, "opened", true);
    const result = clicks.clickOver(popup, 6, reopen);
    test.verify(result.points > 0, "the popup lies over nothing that takes the pointer");
    test.compare(result.leaks, [], "clicks on the popup reached behind it");
}
