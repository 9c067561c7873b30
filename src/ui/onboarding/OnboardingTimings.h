#pragma once

#include "APIRequest.h"
#include "URLRequest.h"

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
    // timed out." and lets the user go on. The code request is one request to the Orbel, which
    // ends by itself within its whole-request deadline: the wait covers it, so no code is sent
    // after the page said it was not. The verification is several requests in a row (account,
    // session, session check, then initialisation) and the keyring, longer than anyone waits: at
    // its time-out the flow cancels it in the device manager, which undoes what it did.
    std::chrono::milliseconds sendCodeTimeout{
        qint64(APIRequest::defaultTimeoutInterval * URLRequest::wholeRequestDeadlineFactor * 1000) + 5000};
    std::chrono::milliseconds verifyCodeTimeout{65000};
};
