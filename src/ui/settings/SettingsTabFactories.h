#pragma once

#include "SettingsTabContext.h"
#include "SettingsTabKind.h"

class QObject;
class QQmlEngine;
class QQuickItem;

// Builds a tab's page: its root view over a new view model, both owned by `owner`. Null (and
// logged) when the view cannot be built.
using SettingsTabFactory = QQuickItem* (*)(const SettingsTabContext& context, QObject* owner);

// The table of the settings window's tab pages, one factory per tab. A tab without a factory shows
// an empty page.
class SettingsTabFactories {
public:
    static SettingsTabFactory factory(SettingsTabKind kind);

    // The network tabs.
    static QQuickItem* networks(const SettingsTabContext& context, QObject* owner);
    static QQuickItem* discovery(const SettingsTabContext& context, QObject* owner);

    // The device tabs.
    static QQuickItem* computers(const SettingsTabContext& context, QObject* owner);
    static QQuickItem* orbel(const SettingsTabContext& context, QObject* owner);
    static QQuickItem* general(const SettingsTabContext& context, QObject* owner);
    static QQuickItem* manage(const SettingsTabContext& context, QObject* owner);

    // The engine a page is built on: the one `owner` (or one of its parents) belongs to, otherwise
    // the shared engine of the app's windows.
    static QQmlEngine& engineFor(QObject* owner);
    // A root view of the module (e.g. "device/DeviceView.qml") with the given view model as its
    // "model" property, parented to owner. The view model is deleted when the view fails.
    static QQuickItem* createView(const QString& path, QObject* viewModel, QObject* owner);
};
