#pragma once

#include "RepeatedClickFilter.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The screens' way to RepeatedClickFilter (src/core), one per list: a row's tap acts only when
// acts() says so, given the tap's event point times (pressTimestamp, timestamp).
class RepeatedClickFilterQml : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(RepeatedClickFilter)

public:
    explicit RepeatedClickFilterQml(QObject* parent = nullptr);

    Q_INVOKABLE bool acts(double pressedAt, double releasedAt);

private:
    RepeatedClickFilter filter_;
};
