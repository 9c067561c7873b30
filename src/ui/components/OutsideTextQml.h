#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The screens' way to OutsideText (src/core): every outside text a view shows goes through
// OutsideText.line() where one line is meant, or OutsideText.isolated() where it may wrap.
class OutsideTextQml : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(OutsideText)
    QML_SINGLETON

public:
    explicit OutsideTextQml(QObject* parent = nullptr);

    Q_INVOKABLE QString line(const QString& text) const;
    Q_INVOKABLE QString isolated(const QString& text) const;
};
