/*
 * Adds to now_ before advance(), because animations then read elapsed().
 */
#include "VirtualAnimationClock.h"

void VirtualAnimationClock::advanceBy(int ms) {
    now_ += ms;
    advance();
}

qint64 VirtualAnimationClock::elapsed() const {
    return now_;
}
