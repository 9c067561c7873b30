#include "BlockedIPsChange.h"

#include <algorithm>

BlockedIPsChange BlockedIPsChange::between(const QList<BlockedIP>& before, const QList<BlockedIP>& after) {
    if (before.isEmpty()) {
        return BlockedIPsChange{false, after.size(), 0};
    }
    // Where the old first entry is now; an equal entry among the new ones can come first, so a
    // few places are tried before calling it a replacement.
    constexpr int attempts = 4;
    qsizetype added = 0;
    for (int attempt = 0; attempt < attempts; ++attempt, ++added) {
        const auto found = std::find(after.cbegin() + added, after.cend(), before.first());
        if (found == after.cend()) {
            break;
        }
        added = found - after.cbegin();
        const qsizetype kept = after.size() - added;
        if (kept <= before.size() && std::equal(after.cbegin() + added, after.cend(), before.cbegin())) {
            return BlockedIPsChange{false, added, before.size() - kept};
        }
    }
    return BlockedIPsChange{};
}
