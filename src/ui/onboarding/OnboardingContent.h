#pragma once

#include <functional>

class IDeviceManager;
class INetworkManager;
class QObject;
class QQuickItem;

// The onboarding window's content: an OnboardingView over a new OnboardingViewModel of the two
// managers, both owned by `owner` (the window). `openCaptivePortal` opens the portal's probe page;
// `finish` ends the flow: it runs when the completion page's Done is pressed, and when the window
// is closed once the flow has reached the completion page, so that a finished flow is never shown
// again. Null (and logged) when the view cannot be built.
class OnboardingContent {
public:
    static QQuickItem* create(IDeviceManager& deviceManager, INetworkManager& networkManager,
                              std::function<void()> openCaptivePortal, std::function<void()> finish,
                              QObject* owner);
};
