/*
 * The list is a function-local static, so registering at namespace scope works whatever the
 * initialisation order of the sources.
 */
#include "QmlTestSetup.h"

namespace {
QList<QmlTestSetup::Function>& registry() {
    static QList<QmlTestSetup::Function> functions;
    return functions;
}
} // namespace

QmlTestSetup::QmlTestSetup(Function function) {
    registry().append(std::move(function));
}

const QList<QmlTestSetup::Function>& QmlTestSetup::all() {
    return registry();
}
