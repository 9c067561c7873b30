#pragma once

#include <QHashFunctions>
#include <QString>

// Names one operation of the Orbel's API: its id ("getSession") and its display name
// ("Retrieve Current User"). The key of the API error table.
struct YorvAPIAction {
    QString id;
    QString name;

    bool operator==(const YorvAPIAction&) const = default;
};

inline size_t qHash(const YorvAPIAction& action, size_t seed = 0) {
    return qHashMulti(seed, action.id, action.name);
}
