#include "OnboardingContent.h"

#include "DebugManager.h"
#include "OnboardingViewModel.h"
#include "UiEngine.h"

#include <QQmlComponent>
#include <QQuickItem>
#include <QWindow>

QQuickItem* OnboardingContent::create(IDeviceManager& deviceManager, INetworkManager& networkManager,
                                      std::function<void()> openCaptivePortal, std::function<void()> finish,
                                      QObject* owner) {
    auto* viewModel = new OnboardingViewModel(deviceManager, networkManager, finish, {},
                                              OnboardingComputer::system(), owner);
    viewModel->setCaptivePortalOpener(std::move(openCaptivePortal));
    QQmlComponent component(&UiEngine::shared(),
                            QUrl(QStringLiteral("qrc:/qt/qml/Yorv/onboarding/OnboardingView.qml")));
    QObject* created =
        component.createWithInitialProperties({{QStringLiteral("model"), QVariant::fromValue(viewModel)}});
    auto* item = qobject_cast<QQuickItem*>(created);
    if (!item) {
        Log::error(QStringLiteral("Onboarding view failed: ") + component.errorString());
        delete created;
        delete viewModel;
        return nullptr;
    }
    item->setParent(owner);
    item->setObjectName(QStringLiteral("onboardingView"));
    if (auto* window = qobject_cast<QWindow*>(owner)) {
        QObject::connect(window, &QWindow::visibleChanged, viewModel, [viewModel, finish](bool visible) {
            if (!visible && viewModel->currentPage() == OnboardingPage::Complete && finish) {
                finish();
            }
        });
    }
    return item;
}
