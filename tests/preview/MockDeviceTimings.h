#pragma once

#include <chrono>

// The preview device manager's imitation of the Orbel's timing, in one place so that tests can
// shorten it.
struct MockDeviceTimings {
    std::chrono::milliseconds signInTokenWait{2000};
    std::chrono::milliseconds createAccountWait{4000};
    std::chrono::milliseconds deleteComputerWait{2000};
    std::chrono::milliseconds signOutWait{1000};
    // Restarts (reboot, erase, factory reset): before the Orbel goes down, while it is down,
    // and after it is gone before it answers again.
    std::chrono::milliseconds restartLeadIn{1000};
    std::chrono::milliseconds rebootingDuration{6000};
    std::chrono::milliseconds restartSettle{3000};
    std::chrono::milliseconds logUploadWait{3000};
};
