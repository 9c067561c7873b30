#pragma once

#include <chrono>

// The shell's intervals, in one place so that tests can shorten them.
struct ShellTimings {
    std::chrono::milliseconds animationFrame{500};     // between two frames of the tray icon
    std::chrono::milliseconds blockedDotRecheck{5000}; // how long the blocked-address dot stays
    std::chrono::milliseconds noTrayGrace{3000};       // without a tray this long, the menu gets a window
};
