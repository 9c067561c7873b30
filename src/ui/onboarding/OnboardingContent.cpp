/*
 * Builds the first-run view over its view model and ties the end of the flow to the window. The
 * view model is made first because the view takes it as an initial property.
 */
#include "OnboardingContent.h"

#include "OnboardingViewModel.h"
#include "UiEngine.h"

#include <QQuickItem>
#include <QWindow>

QQuickItem* OnboardingContent::create(IDeviceManager& deviceManager, INetworkManager& networkManager,
                                      std::function<void()> openCaptivePortal, std::function<void()> finish,
                                      QObject* owner) {
    // `finish` is copied here, not moved, because the window handler below needs it too.
    auto* viewModel = new OnboardingViewModel(deviceManager, networkManager, finish, {},
                                              OnboardingComputer::system(), owner);
    viewModel->setCaptivePortalOpener(std::move(openCaptivePortal));
    QQuickItem* item = UiEngine::createItem(
        UiEngine::shared(), QStringLiteral("onboarding/OnboardingView.qml"),
        {{QStringLiteral("model"), QVariant::fromValue(viewModel)}}, QStringLiteral("Onboarding view"));
    if (!item) {
        delete viewModel;
        return nullptr;
    }
    item->setParent(owner);
    item->setObjectName(QStringLiteral("onboardingView"));
    if (auto* window = qobject_cast<QWindow*>(owner)) {
        // The view model is the connection's context, so the handler ends with it. `finish` must
        // bear a second call: after Done, hiding the window runs it again.
        QObject::connect(window, &QWindow::visibleChanged, viewModel, [viewModel, finish](bool visible) {
            if (!visible && viewModel->currentPage() == OnboardingPage::Complete && finish) {
                finish();
            }
        });
    }
    return item;
}
