#pragma once

#include <chrono>

// The device manager's waits and its retry limit, in one place so that tests can shorten them.
struct DeviceManagerTimings {
    // Between two attempts to fetch the Orbel's configuration during initialisation.
    std::chrono::milliseconds configurationRetryInterval{2000};
    // Attempts in all before initialisation settles on the error state.
    int configurationAttempts = 25;
    // From the Orbel's report of a new gateway to acting on it.
    std::chrono::milliseconds gatewayChangeDelay{2000};
    // From signing in with a new account to initialising again.
    std::chrono::milliseconds accountSettleDelay{2000};
};
