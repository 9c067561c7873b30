/*
 * Wraps one permission flag, off until set, with equality and hash resting on that flag alone.
 */
#pragma once

#include <QHashFunctions>

// The Orbel's internet-access policy.
struct Policies {
    bool internetAccessPermitted = false;

    bool operator==(const Policies&) const = default;
};

inline size_t qHash(const Policies& policies, size_t seed = 0) {
    return qHash(policies.internetAccessPermitted, seed);
}
