#pragma once

#include <QString>

class QObject;
class QQuickItem;

// Builds a view of the screens' module (its path under "qrc:/qt/qml/Yorv/") on the shared engine
// with its view model as the property `propertyName`, and gives both to `owner`. On failure logs
// why, deletes the view model, and returns null.
QQuickItem* loadSettingsPane(const QString& path, const QString& propertyName, QObject* viewModel, QObject* owner);
