#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The dashboard's texts for QML: keys of the string table "Protection".
class ProtectStrings : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // The text of the key, or the key itself when the table lacks it.
    Q_INVOKABLE static QString text(const QString& key);
};
