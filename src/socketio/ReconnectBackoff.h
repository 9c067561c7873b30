#pragma once

#include <chrono>
#include <functional>

// Exponential back-off of reconnection attempts: the n-th wait (n from 0) is base * 2^n, moved
// up or down by a random share of itself of at most the randomisation factor, and capped at max.
class ReconnectBackoff {
public:
    ReconnectBackoff(std::chrono::milliseconds base, std::chrono::milliseconds max,
                     double randomizationFactor, std::function<double()> random = {});

    // The wait before the next attempt; counts the attempt.
    std::chrono::milliseconds next();
    int attempts() const { return attempts_; }
    void reset() { attempts_ = 0; }

private:
    std::chrono::milliseconds base_;
    std::chrono::milliseconds max_;
    double factor_;
    std::function<double()> random_;
    int attempts_ = 0;
};
