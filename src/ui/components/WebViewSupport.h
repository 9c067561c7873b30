#pragma once

// What the web view needs of the process: call once in main(), before the application object.
class WebViewSupport {
public:
    // Shares OpenGL contexts between Qt Quick and Qt WebEngine (QtWebEngineQuick::initialize()).
    // Running as root, Chromium refuses to start inside its sandbox, so the sandbox is turned off
    // then (QTWEBENGINE_DISABLE_SANDBOX=1) unless the environment already decides.
    static void initializeBeforeApplication();
};
