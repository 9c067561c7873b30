#include "ProtectContent.h"

#include "DebugManager.h"
#include "ProtectViewModel.h"
#include "UiEngine.h"

#include <QQmlComponent>
#include <QQuickItem>

QQuickItem* ProtectContent::create(INetworkManager& networkManager, QObject* owner) {
    auto* viewModel = new ProtectViewModel(networkManager, {}, owner);
    QQmlComponent component(&UiEngine::shared(),
                            QUrl(QStringLiteral("qrc:/qt/qml/Yorv/protect/ProtectView.qml")));
    QObject* created =
        component.createWithInitialProperties({{QStringLiteral("model"), QVariant::fromValue(viewModel)}});
    auto* item = qobject_cast<QQuickItem*>(created);
    if (!item) {
        Log::error(QStringLiteral("Protection view failed: ") + component.errorString());
        delete created;
        delete viewModel;
        return nullptr;
    }
    item->setParent(owner);
    return item;
}
