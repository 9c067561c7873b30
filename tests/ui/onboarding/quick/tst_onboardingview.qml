import QtQuick
import QtTest
import Yorv
import Orbel.OnboardingTest

// The flow's window content over a view model of fakes: the back button per page, the code request
// and verification pages' states and Return rules, the completion symbol, the captive-portal alert
// and the slide direction.
Item {
    id: root

    width: 500
    height: 700

    Component {
        id: frameComponent

        Item {}
    }
    Component {
        id: viewComponent

        // The pages change at once, except where a test watches the slide.
        OnboardingView {
            anchors.fill: parent
            slideDuration: 0
        }
    }

    TestCase {
        name: "OnboardingView"
        when: windowShown

        function makeView(options, page) {
            const model = OnboardingDoubles.makeModel(options || {});
            const view = createTemporaryObject(viewComponent, root, { model: model });
            for (let i = 0; i < (page || 0); ++i)
                model.nextPage();
            tryCompare(model, "currentPage", page || 0);
            tryCompare(view.currentSlot, "x", 0);
            waitForRendering(view);
            return view;
        }
        function child(view, name) {
            return findChild(view.currentSlot, name);
        }
        function shown(item) {
            return item !== null && item.visible && item.opacity > 0;
        }
        function pageTitle(view) {
            return findChild(view.currentSlot, "title").text;
        }
        function pageBody(view) {
            return findChild(view.currentSlot, "body").text;
        }
        function badge(view) {
            return findChild(findChild(view.currentSlot, "envelope"), "badge");
        }
        function typeText(text) {
            for (const c of text)
                keyClick(c);
        }

        function test_backButtonPerPage_data() {
            return [
                { tag: "introduction", page: 0, back: false },
                { tag: "network", page: 1, back: false },
                { tag: "code request", page: 2, back: true },
                { tag: "verification", page: 3, back: true },
                { tag: "completion", page: 4, back: false }
            ];
        }
        function test_backButtonPerPage(data) {
            const view = makeView({}, data.page);
            const back = findChild(view, "backButton");
            compare(back.visible, data.back);
            if (data.back) {
                mouseClick(back);
                tryCompare(view.model, "currentPage", data.page - 1);
            }
        }

        // Back is disabled while a code is being sent (a late answer would move on from the wrong page).
        function test_backDisabledWhileSending() {
            const view = makeView({ email: "ada@example.com" }, 2);
            OnboardingDoubles.hold();
            view.model.sendCode();
            const back = findChild(view, "backButton");
            verify(back.visible);
            verify(!back.enabled);
            mouseClick(back);
            OnboardingDoubles.release();
            tryCompare(view.model, "currentPage", 3);
        }

        function test_requestPageStates() {
            const view = makeView({}, 2);
            const field = child(view, "emailField");
            const button = child(view, "sendButton");
            tryVerify(() => field.activeFocus, 1000, "the e-mail field has focus on appearing");
            compare(pageTitle(view), "Sign In");

            typeText("ada@");
            verify(button.disabled);
            keyClick(Qt.Key_Return);
            compare(OnboardingDoubles.sendCount, 0);
            verify(!field.activeFocus, "Return with an invalid address drops the field's focus");

            field.forceActiveFocus();
            typeText("example.com");
            verify(!button.disabled);

            OnboardingDoubles.failTokenRequests("The Orbel <b>refused</b> the address");
            OnboardingDoubles.hold();
            keyClick(Qt.Key_Return);
            compare(OnboardingDoubles.sendCount, 1);
            verify(shown(child(view, "spinner")));
            verify(!field.visible);
            compare(button.opacity, 0);
            verify(button.disabled);
            compare(pageTitle(view), "Sending Code");

            OnboardingDoubles.release();
            tryCompare(view.model, "hasSendCodeError", true);
            compare(pageTitle(view), "The Code Could Not Be Sent");
            compare(pageBody(view), "The Orbel <b>refused</b> the address");
            compare(findChild(view.currentSlot, "body").textFormat, Text.PlainText);
            verify(badge(view).visible);

            field.forceActiveFocus();
            keyClick(Qt.Key_M);
            verify(!badge(view).visible);
            compare(pageTitle(view), "Sign In");
        }

        function test_verifyPageRules_data() {
            return [
                { tag: "five", code: "12345", enabled: false },
                { tag: "seven", code: "1234567", enabled: false },
                { tag: "six", code: "123456", enabled: true },
                { tag: "six emoji", code: "😀😀😀😀😀😀", enabled: true }
            ];
        }
        function test_verifyPageRules(data) {
            const view = makeView({ email: "ada@example.com", orbel: "gateway" }, 3);
            const field = child(view, "codeField");
            tryVerify(() => field.activeFocus, 1000, "the code field has focus on appearing");
            compare(view.model.deviceName, "ORB-0001");
            compare(pageBody(view), "Enter the code that was sent to ada@example.com.");
            view.model.code = data.code;
            compare(child(view, "verifyButton").disabled, !data.enabled);
            keyClick(Qt.Key_Return);
            compare(OnboardingDoubles.verifyCount, data.enabled ? 1 : 0);
        }

        // Without a configuration the device name is the user's full name; one over 45 characters
        // fails the name rule: Return only drops focus, while the button still verifies.
        function test_longFullNameReturnOnlyDropsFocus() {
            const view = makeView({ email: "ada@example.com", fullName: "A".repeat(46) }, 3);
            const field = child(view, "codeField");
            tryVerify(() => field.activeFocus);
            verify(!view.model.isDeviceNameValid);
            view.model.code = "123456";
            keyClick(Qt.Key_Return);
            compare(OnboardingDoubles.verifyCount, 0);
            verify(!field.activeFocus);
            OnboardingDoubles.hold();
            mouseClick(child(view, "verifyButton"));
            compare(OnboardingDoubles.verifyCount, 1);
            verify(shown(child(view, "spinner")));
            verify(!field.visible);
            compare(pageTitle(view), "Signing In");
            compare(findChild(child(view, "resendButton"), "face").enabled, false);
            OnboardingDoubles.release();
            tryCompare(view.model, "currentPage", 4);
        }

        function test_verifyFailureShowsError() {
            const view = makeView({ email: "ada@example.com" }, 3);
            view.model.code = "000000";
            OnboardingDoubles.failAccountRequests("Wrong code");
            mouseClick(child(view, "verifyButton"));
            tryCompare(view.model, "hasVerifyCodeError", true);
            compare(pageTitle(view), "Sign\u2011In Failed");
            compare(pageBody(view), "Wrong code");
            verify(badge(view).visible);
            compare(view.model.code, "000000");
        }

        // A resend shows only on its button: its confirmation, kept when the resend fails. The page
        // shows no send error, neither before nor while a verification runs.
        function test_resend() {
            const view = makeView({ email: "ada@example.com" }, 3);
            const resend = child(view, "resendButton");
            mouseClick(resend);
            compare(OnboardingDoubles.sendCount, 1);
            tryCompare(resend, "showConfirmation", true);
            verify(!badge(view).visible);
            compare(pageTitle(view), "Check Your E-mail");

            resend.showConfirmation = false;
            OnboardingDoubles.failTokenRequests("No mail server");
            mouseClick(resend);
            tryCompare(view.model, "hasSendCodeError", true);
            verify(resend.showConfirmation);
            verify(!badge(view).visible);
            compare(pageTitle(view), "Check Your E-mail");
            compare(pageBody(view), "Enter the code that was sent to ada@example.com.");
            compare(view.model.currentPage, 3);

            view.model.code = "123456";
            OnboardingDoubles.hold();
            mouseClick(child(view, "verifyButton"));
            compare(pageTitle(view), "Signing In");
            verify(!badge(view).visible);
            OnboardingDoubles.release();
        }

        // ComputerType: laptop 0, desktop 1, macMini 2, macPro 3, iPad 4, iPhone 5.
        function test_completionSymbol_data() {
            return [
                { tag: "laptop", type: 0, symbol: "laptopcomputer" },
                { tag: "desktop", type: 1, symbol: "desktopcomputer" },
                { tag: "mini", type: 2, symbol: "macmini" },
                { tag: "pro", type: 3, symbol: "macpro.gen1" }
            ];
        }
        function test_completionSymbol(data) {
            const view = makeView({ computerType: data.type }, 4);
            compare(child(view, "computerSymbol").name, data.symbol);
            verify(child(view, "checkBadge").visible);
            keyClick(Qt.Key_Return);
            compare(OnboardingDoubles.completions, 1);
        }

        function test_portalAlert_data() {
            return [
                { tag: "open portal by Return", button: "", opened: 1, fetches: 0, page: 1, alertAgain: false },
                { tag: "retry, portal gone", button: "retryButton", portalAfter: false, opened: 0, fetches: 1, page: 2, alertAgain: false },
                { tag: "retry, portal still there", button: "retryButton", portalAfter: true, opened: 0, fetches: 1, page: 1, alertAgain: true },
                { tag: "cancel", button: "cancelButton", opened: 0, fetches: 0, page: 1, alertAgain: false }
            ];
        }
        function test_portalAlert(data) {
            const view = makeView({ connected: true, portal: true }, 1);
            const alert = findChild(view, "portalAlert");
            OnboardingDoubles.setPortalAfterFetch(data.portalAfter === true);
            mouseClick(findChild(view.currentSlot, "continueButton"));
            verify(view.model.captivePortalDetected);
            tryCompare(alert, "opened", true);
            if (data.button === "")
                keyClick(Qt.Key_Return);
            else
                mouseClick(findChild(alert, data.button));
            compare(OnboardingDoubles.portalOpened, data.opened);
            compare(OnboardingDoubles.fetchCalls, data.fetches);
            tryCompare(view.model, "currentPage", data.page);
            compare(view.model.captivePortalDetected, data.alertAgain);
            if (!data.alertAgain)
                tryCompare(alert, "visible", false);
        }

        // Over the network and code request pages, the alert dims the page and covers its texts
        // whole or not at all: no line is cut by its edge.
        function test_portalAlertCoversWholeLines_data() {
            return [{ tag: "network page", page: 1 }, { tag: "code request page", page: 2 }];
        }
        function test_portalAlertCoversWholeLines(data) {
            const view = makeView({ connected: true, portal: true }, data.page);
            const alert = findChild(view, "portalAlert");
            view.model.captivePortalDetected = true;
            tryCompare(alert, "opened", true);
            verify(findChild(view, "scrim").visible);
            const box = alert.contentItem.parent.mapToItem(view, 0, 0);
            const top = box.y;
            const bottom = box.y + alert.height;
            const texts = [];
            const collect = item => {
                for (let i = 0; i < item.children.length; ++i) {
                    const child = item.children[i];
                    if (child.truncated !== undefined && child.visible && child.text.length > 0) // a Text
                        texts.push(child);
                    collect(child);
                }
            };
            collect(view.currentSlot);
            verify(texts.length > 0);
            for (const text of texts) {
                const at = text.mapToItem(view, 0, 0);
                const cut = (at.y < top && at.y + text.height > top) || (at.y < bottom && at.y + text.height > bottom);
                verify(!cut, text.text + " at " + at.y + "-" + (at.y + text.height) + ", alert " + top + "-" + bottom);
            }
        }

        // Each page as it comes gives the keyboard's focus to its first control, inside a grouping
        // named by the page's title (said by a screen reader as the focus enters it).
        function test_pageTakesTheFocusToItsFirstControl_data() {
            return [
                { tag: "introduction", page: 0, control: "getStartedButton", title: "Gateway Orbel" },
                { tag: "network", page: 1, control: "continueButton", title: "Connect Your Orbel" },
                { tag: "code request", page: 2, control: "emailField", title: "Sign In" },
                { tag: "verification", page: 3, control: "codeField", title: "Check Your E-mail" },
                { tag: "completion", page: 4, control: "doneButton", title: "You're All Set" }
            ];
        }
        function test_pageTakesTheFocusToItsFirstControl(data) {
            const view = makeView({ orbel: "gateway", connected: true, email: "ada@example.com" }, data.page);
            const control = child(view, data.control);
            tryVerify(() => control.activeFocus, 1000, data.control + " has the focus");
            compare(view.currentSlot.Accessible.role, Accessible.Grouping);
            compare(view.currentSlot.Accessible.name, data.title);
        }

        function test_networkPage() {
            const view = makeView({}, 1);
            compare(pageBody(view), "Your Orbel is not connected to the internet yet. Choose a Wi-Fi network below, or plug it into an Ethernet network.");
            verify(!findChild(view.currentSlot, "continueButton").visible);
            compare(findChild(view.currentSlot, "connectionStatus").imageName, "WifiNotConnected");
        }

        function test_slideDirection() {
            const view = makeView({ email: "ada@example.com" }, 2);
            view.slideDuration = 500;
            const before = view.currentSlot;
            view.model.nextPage();
            tryCompare(view.model, "currentPage", 3);
            verify(view.currentSlot !== before);
            verify(view.currentSlot.x > 0, "a forward move comes in from the trailing side");
            tryVerify(() => view.leavingSlot.x < 0, 300, "and the old page leaves to the leading side");
            tryCompare(view.currentSlot, "x", 0);

            view.model.previousPage();
            tryCompare(view.model, "currentPage", 2);
            verify(view.currentSlot.x < 0, "a back move comes in from the leading side");
            tryVerify(() => view.leavingSlot.x > 0, 300);
            compare(findChild(view, "header").parent, findChild(view, "pageArea").parent);
        }

        // The window sizes the view after building it, and its view model goes before the view when
        // the window closes: neither prints a binding loop or a TypeError into the user's log.
        function test_quietWhenSizedLateAndWhenTheModelGoes_data() {
            return [0, 1, 2, 3, 4].map(page => ({ tag: "page " + page, page: page }));
        }
        function test_quietWhenSizedLateAndWhenTheModelGoes(data) {
            failOnWarning(/Binding loop|TypeError|ReferenceError/);
            const frame = createTemporaryObject(frameComponent, root, { width: 0, height: 0 });
            const model = OnboardingDoubles.makeModel({ email: "ada@example.com" });
            const view = createTemporaryObject(viewComponent, frame, { model: model });
            frame.width = root.width;
            frame.height = root.height;
            for (let i = 0; i < data.page; ++i)
                model.nextPage();
            tryCompare(view.currentSlot, "x", 0);
            waitForRendering(view);

            view.model = null;
            waitForRendering(view);
        }
    }
}
