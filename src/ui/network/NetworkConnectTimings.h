#pragma once

#include <chrono>

// The waits of the connect sheet's view model; tests shorten them.
struct NetworkConnectTimings {
    // From filling in a saved password to starting the join with it.
    std::chrono::milliseconds autofillJoinDelay{1000};
};
