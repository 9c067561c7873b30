#pragma once

#include <QtQml/qqmlregistration.h>

#include <QObject>

// The path of the first-run flow: the sign-in of a user.
namespace OnboardingAction {
Q_NAMESPACE
QML_ELEMENT
enum Value { Authenticate };
Q_ENUM_NS(Value)
} // namespace OnboardingAction
