#pragma once

#include <QString>

// Looks a text up by key in a named string table. Tables are JSON objects (key -> text)
// shipped as resources at ":/strings/<table>.json" by whichever library owns them.
// A missing table or key gives the key itself, or defaultValue when one is given.
QString localizedString(const QString& table, const QString& key, const QString& defaultValue = {});
