#pragma once

#include "BlockedIP.h"

#include <QList>

// How the network manager's list of blocked addresses changed from one read to the next: the
// manager puts new blocks in front and drops the oldest from the end once it holds its most, so
// the new list is usually some entries in front of the old one, less some of its last. Anything
// else (a fetch that merged and sorted, a reset) is a replacement.
struct BlockedIPsChange {
    bool replaced = true;
    qsizetype added = 0;   // entries new at the front of the new list
    qsizetype removed = 0; // entries of the old list gone from its end

    // The change from `before` to `after`; entries compare by value (an address may be blocked
    // twice, so a match is checked over the whole overlap).
    static BlockedIPsChange between(const QList<BlockedIP>& before, const QList<BlockedIP>& after);
};
