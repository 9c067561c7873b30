#pragma once

#include <QtQml/qqmlregistration.h>

#include <QObject>

// The look of a YorvButton: Prominent is the filled accent button; Cancel is drawn like Standard.
namespace YorvButtonStyle {
Q_NAMESPACE
QML_ELEMENT
enum Style { Prominent, Standard, Cancel };
Q_ENUM_NS(Style)
} // namespace YorvButtonStyle
