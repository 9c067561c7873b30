#pragma once

#include <QtQml/qqmlregistration.h>

#include <QObject>

// The layout class of the screens. Screens read YorvStyle.sizeClass, which is always Large.
namespace SizeClass {
Q_NAMESPACE
QML_ELEMENT
enum Value { Small, Large };
Q_ENUM_NS(Value)
} // namespace SizeClass
