#pragma once

#include <QtQml/qqmlregistration.h>

#include <QObject>

// The pages of the first-run flow, in the order the flow goes through them.
namespace OnboardingPage {
Q_NAMESPACE
QML_ELEMENT
enum Value { Introduction = 0, Network = 1, RequestToken = 2, VerifyToken = 3, Complete = 4 };
Q_ENUM_NS(Value)

// The page after and the page before a page in that order; none after Complete or before
// Introduction (the value itself is returned with ok false).
inline Value after(Value page, bool* ok) {
    *ok = page < Complete;
    return *ok ? Value(page + 1) : page;
}
inline Value before(Value page, bool* ok) {
    *ok = page > Introduction;
    return *ok ? Value(page - 1) : page;
}
} // namespace OnboardingPage
