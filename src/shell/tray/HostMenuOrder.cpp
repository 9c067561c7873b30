#include "HostMenuOrder.h"

#include <QSet>

namespace {

// What a host that walks `next` over `shown`, moving entries in its list but not on screen, ends
// with on screen; the entries in `renewed` reach it as new ones.
QList<int> drawnWithoutMoves(const QList<int>& shown, const QList<int>& next, const QSet<int>& renewed) {
    QList<int> list = shown;  // the host's list of the level
    QList<int> drawn = shown; // its rows on screen
    QList<int> unused = shown;
    for (qsizetype at = 0; at < next.size(); ++at) {
        const int id = next[at];
        if (renewed.contains(id) || !unused.contains(id)) {
            list.insert(at, id);
            drawn.insert(qMin(at, drawn.size()), id);
            continue;
        }
        unused.removeOne(id);
        list.move(list.indexOf(id), at);
    }
    for (int id : std::as_const(unused)) {
        drawn.removeOne(id);
    }
    return drawn;
}

} // namespace

QList<int> HostMenuOrder::entriesToRenew(const QList<int>& shown, const QList<int>& next) {
    // Entries the host holds that come after a new one.
    QList<int> renewed;
    bool afterNew = false;
    for (int id : next) {
        if (!shown.contains(id)) {
            afterNew = true;
        } else if (afterNew) {
            renewed << id;
        }
    }
    if (drawnWithoutMoves(shown, next, {renewed.begin(), renewed.end()}) == next) {
        return renewed;
    }
    // An entry the host would move: every entry the host still holds ahead of it has to go first.
    // Sent as new, it is added where it belongs; the host's old copy is removed at the end.
    QList<int> unused = shown;
    for (int id : next) {
        if (!unused.contains(id)) {
            continue;
        }
        if (unused.first() == id) {
            unused.removeFirst();
        } else if (!renewed.contains(id)) {
            renewed << id;
        }
    }
    return renewed;
}
