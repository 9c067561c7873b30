#pragma once

#include <QList>

#include <functional>

class QQmlEngine;

// C++ setup of a Qt Quick Test program, run on every engine the program creates (one per test
// file), after the screens' own configuration. A test source registers one at namespace scope:
//
//     static const QmlTestSetup setup([](QQmlEngine& engine) {
//         qmlRegisterSingletonInstance("Orbel.Test", 1, 0, "Doubles", &doubles());
//     });
class QmlTestSetup {
public:
    using Function = std::function<void(QQmlEngine&)>;

    explicit QmlTestSetup(Function function);

    static const QList<Function>& all();
};
