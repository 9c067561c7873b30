#pragma once

#include <chrono>

// The waits of the Discovery tab; tests shorten them.
struct DiscoverySettingsTimings {
    // From switching a network service on or off to listing the services again.
    std::chrono::milliseconds refreshAfterSwitch{5000};
};
