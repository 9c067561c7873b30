#pragma once

#include <QString>

class QQuickItem;

// "File.qml: Type objectName "text"": where the item is declared, what it is, and what it shows
// (cut at 40 characters), as the audits name what they judge.
QString quickItemName(const QQuickItem* item, const QString& shows);
