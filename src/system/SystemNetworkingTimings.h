#pragma once

#include <chrono>

// The waits of discovery and of the system Wi-Fi rule, in one place so that tests can shorten them.
struct SystemNetworkingTimings {
    std::chrono::milliseconds probeRetryInterval{1000}; // after an unreachable router
    std::chrono::milliseconds wifiCheckDelay{1000};     // from a Wi-Fi path change to the reminder check
    std::chrono::milliseconds wifiOffSettleDelay{1000}; // from switching Wi-Fi off to recording it
    std::chrono::milliseconds dhcpRenewalWait{7000};    // after renewing DHCP, for the link to settle
};
