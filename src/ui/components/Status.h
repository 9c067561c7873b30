#pragma once

#include <QtQml/qqmlregistration.h>

#include <QObject>

// The badge of a StatusOverlay: a green check, a red cross, or none.
namespace Status {
Q_NAMESPACE
QML_ELEMENT
enum Value { Success, Failure, None };
Q_ENUM_NS(Value)
} // namespace Status
