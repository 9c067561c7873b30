#pragma once

#include <chrono>

// The first-run flow's delays; tests shorten them.
struct OnboardingTimings {
    // From setting the direction of a page move to the page change (the next loop turn).
    std::chrono::milliseconds pageMoveDelay{0};
    // From the uplink joining a network on the network page to the captive-portal check.
    std::chrono::milliseconds portalCheckDelay{100};
    // How long the sending and verifying flags stay up after a request succeeded.
    std::chrono::milliseconds busyFlagResetDelay{1000};
};
