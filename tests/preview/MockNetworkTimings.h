#pragma once

#include <chrono>

// The preview network manager's imitation of a connection attempt, shortened by tests.
struct MockNetworkTimings {
    std::chrono::milliseconds connectionWait{3000};
};
