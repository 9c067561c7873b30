import QtQuick
import QtTest
import QtWebEngine
import Orbel.Test
import Yorv

Item {
    id: root

    width: 400
    height: 300

    Component {
        id: webComponent

        WebView {
            property bool configuredBeforeLoad: false

            anchors.fill: parent
            onConfigure: (view) => { configuredBeforeLoad = String(view.url) === ""; }
        }
    }

    TestCase {
        name: "WebView"
        when: windowShown

        function init() {
            PageServer.clear();
        }

        function test_withoutUrlNoRequest() {
            const web = createTemporaryObject(webComponent, root);
            wait(500);
            compare(web.view.url.toString(), "");
            compare(PageServer.requests, []);
        }

        function test_linkClickIsIgnored() {
            const web = createTemporaryObject(webComponent, root, { url: PageServer.url("/link") });
            tryCompare(web.view, "loadProgress", 100, 10000);
            tryVerify(() => !web.view.loading, 10000);
            mouseClick(web.view, 100, 100);
            // The page saw the click; the navigation it asked for was refused.
            tryCompare(web.view, "title", "clicked", 5000);
            wait(300);
            verify(PageServer.requests.indexOf("/linked") < 0, PageServer.requests.join(" "));
            compare(web.view.url.toString(), PageServer.url("/link"));
        }

        function test_scriptedNavigationGoesAhead() {
            const web = createTemporaryObject(webComponent, root, { url: PageServer.url("/script") });
            tryCompare(web.view, "title", "/scripted", 10000);
            compare(web.view.url.toString(), PageServer.url("/scripted"));
        }

        function test_configureComesBeforeTheLoadAndLaterUrlsAreNotLoaded() {
            const web = createTemporaryObject(webComponent, root, { url: PageServer.url("/first") });
            verify(web.configuredBeforeLoad);
            tryCompare(web.view, "title", "/first", 10000);
            web.url = PageServer.url("/second");
            wait(300);
            verify(PageServer.requests.indexOf("/second") < 0);
        }

        function test_loadStopsAfterTheTimeOut() {
            const web = createTemporaryObject(webComponent, root, { url: PageServer.url("/hang"), loadTimeout: 300 });
            tryVerify(() => web.view.loading, 5000);
            tryVerify(() => !web.view.loading, 5000);
            verify(PageServer.requests.indexOf("/hang") >= 0);
        }
    }
}
