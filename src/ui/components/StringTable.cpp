/*
 * Looks texts up through localizedString() for QML, keeping no state.
 */
#include "StringTable.h"

#include "LocalizedStrings.h"

StringTable::StringTable(QObject* parent)
    : QObject(parent) {}

QString StringTable::text(const QString& table, const QString& key) const {
    return localizedString(table, key);
}

QString StringTable::format(const QString& table, const QString& key, const QString& fallback,
                            const QString& argument) const {
    // "Hi %1" with "Ann" gives "Hi Ann"; a text without a placeholder stays unchanged.
    return localizedString(table, key, fallback).arg(argument);
}
