#pragma once

#include <QtQml/qqmlregistration.h>

#include <QObject>

// The direction of the first-run flow's last page move; the page transition slides by it.
namespace PageDirection {
Q_NAMESPACE
QML_ELEMENT
enum Value { Forward, Reverse };
Q_ENUM_NS(Value)
} // namespace PageDirection
