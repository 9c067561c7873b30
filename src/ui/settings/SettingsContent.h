#pragma once

#include "SettingsTabContext.h"

class QObject;
class QQuickItem;

// The settings window's content: a SettingsView, owned by `owner`, over a new
// SettingsTabViewController (owned by the view) configured with the managers. When owner is the
// window, the controller follows its visibility and its Alt key. Null (and logged) when the view cannot be
// built.
class SettingsContent {
public:
    static QQuickItem* create(const SettingsTabContext& context, QObject* owner);
};
