#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The string tables for the screens' QML: text(table, key) gives the table's text for the key, or
// the key itself when the table has none; format() fills the text's %1 with one argument in one
// QString::arg() call, so outside text is never read as a further placeholder.
class StringTable : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit StringTable(QObject* parent = nullptr);

    Q_INVOKABLE QString text(const QString& table, const QString& key) const;
    // fallback is the format used when the table has no entry for the key.
    Q_INVOKABLE QString format(const QString& table, const QString& key, const QString& fallback,
                               const QString& argument) const;
};
