// The Quick Tests' doubles as the QML singleton "OnboardingDoubles" of "Orbel.OnboardingTest".
#include "OnboardingTestDoubles.h"
#include "QmlTestSetup.h"

#include <QQmlEngine>

namespace {
const QmlTestSetup setup([](QQmlEngine& engine) {
    auto* doubles = new OnboardingTestDoubles;
    doubles->setParent(&engine);
    qmlRegisterSingletonInstance("Orbel.OnboardingTest", 1, 0, "OnboardingDoubles", doubles);
});
} // namespace
