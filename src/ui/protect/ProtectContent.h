#pragma once

class INetworkManager;
class QObject;
class QQuickItem;

// The protection window's content: a ProtectView over a new ProtectViewModel of the network
// manager, both owned by `owner`. Null (and logged) when the view cannot be built.
class ProtectContent {
public:
    static QQuickItem* create(INetworkManager& networkManager, QObject* owner);
};
