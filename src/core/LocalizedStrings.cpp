#include "LocalizedStrings.h"

#include "DebugManager.h"

#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
const QJsonObject& table(const QString& name) {
    static QHash<QString, QJsonObject> tables; // loaded once per table, main thread
    const auto it = tables.constFind(name);
    if (it != tables.constEnd()) {
        return *it;
    }
    QJsonObject object;
    QFile file(QStringLiteral(":/strings/%1.json").arg(name));
    if (file.open(QIODevice::ReadOnly)) {
        object = QJsonDocument::fromJson(file.readAll()).object();
    } else {
        Log::warning(QStringLiteral("Missing string table ") + name);
    }
    return *tables.insert(name, object);
}
} // namespace

QString localizedString(const QString& tableName, const QString& key, const QString& defaultValue) {
    const QJsonValue value = table(tableName).value(key);
    if (value.isString()) {
        return value.toString();
    }
    return defaultValue.isEmpty() ? key : defaultValue;
}
