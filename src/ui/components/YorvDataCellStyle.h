#pragma once

#include <QtQml/qqmlregistration.h>

#include <QObject>

// The colour of a YorvDataCell's value: the normal text colour, or grey.
namespace YorvDataCellStyle {
Q_NAMESPACE
QML_ELEMENT
enum Style { Primary, Secondary };
Q_ENUM_NS(Style)
} // namespace YorvDataCellStyle
