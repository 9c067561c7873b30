#pragma once

#include <QHashFunctions>

struct APIFeatures;

// Which uplinks and ports the Orbel has.
struct OrbelFeatures {
    bool wifi = true;
    bool ethernet = true;
    bool usb = false;

    static OrbelFeatures fromAPIFeatures(const APIFeatures& record);
    // What stands in when the feature list cannot be fetched: Wi-Fi and Ethernet, no USB.
    static OrbelFeatures defaults() { return {true, true, false}; }

    bool operator==(const OrbelFeatures&) const = default;
};

inline size_t qHash(const OrbelFeatures& features, size_t seed = 0) {
    return qHashMulti(seed, features.wifi, features.ethernet, features.usb);
}
