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
    // The longest the flow waits for a request, with Back refused, before it shows "The request
    // timed out." and lets the user go on; a result after that changes nothing. The code request
    // is one request to the Orbel (each gives up after 30 s without progress); the verification
    // is several in a row (account, session, session check, then initialisation) and the keyring.
    std::chrono::milliseconds sendCodeTimeout{35000};
    std::chrono::milliseconds verifyCodeTimeout{65000};
};
