#include "ProtectContent.h"

#include "ProtectViewModel.h"
#include "UiEngine.h"

#include <QQuickItem>

QQuickItem* ProtectContent::create(INetworkManager& networkManager, QObject* owner) {
    auto* viewModel = new ProtectViewModel(networkManager, {}, owner);
    QQuickItem* item = UiEngine::createItem(UiEngine::shared(), QStringLiteral("protect/ProtectView.qml"),
                                            {{QStringLiteral("model"), QVariant::fromValue(viewModel)}},
                                            QStringLiteral("Protection view"));
    if (!item) {
        delete viewModel;
        return nullptr;
    }
    item->setParent(owner);
    return item;
}
