import QtQuick
import QtWebEngine

// One web page in a screen. The page at url (read once, when the view is created) is loaded; a
// view without url makes no request. Clicks on links are ignored, so the user stays on the page;
// other navigations (redirects, scripts, forms, reloads) go ahead, and no new window opens. A load
// still running after loadTimeout is stopped. configure(view) is emitted once, before the load: the
// caller's one chance to adjust the WebEngineView. The process must call
// WebViewSupport::initializeBeforeApplication().
Item {
    id: webView

    property url url
    property int loadTimeout: 60000
    readonly property alias view: engineView

    signal configure(WebEngineView view)

    WebEngineView {
        id: engineView

        anchors.fill: parent

        onNavigationRequested: (request) => {
            if (request.navigationType === WebEngineNavigationRequest.LinkClickedNavigation)
                request.reject();
        }
        // Not opening the requested view leaves the request unanswered: nothing opens.
        onNewWindowRequested: () => {}
        onLoadingChanged: (loadingInfo) => {
            if (loadingInfo.status === WebEngineView.LoadStartedStatus)
                timeout.restart();
            else
                timeout.stop();
        }
    }

    Timer {
        id: timeout

        interval: webView.loadTimeout
        onTriggered: engineView.stop()
    }

    Component.onCompleted: {
        configure(engineView);
        if (String(url).length > 0)
            engineView.url = url;
    }
}
