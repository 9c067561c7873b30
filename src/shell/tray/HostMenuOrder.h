#pragma once

#include <QList>

// How a menu level's new list of entries reaches a tray host in the right order.
//
// Hosts bring their copy of a level up to date by walking the new list: an entry they do not know
// is added at its place, one they know is moved there, and those left over are removed at the end.
// Some hosts (GNOME Shell's tray) move the entry only in their list and not on screen, so the rows
// they add after a move land in the wrong place, and the menu shows rows out of order. Given rows
// inserted among those it holds (eight networks after the first), the same tray showed two rows of
// the top again at its bottom and lost two it had. An entry sent under a new id is an addition,
// which every host places right: entries that would move, and those after an inserted one, go as
// new ones.
namespace HostMenuOrder {

// The entries of `next` to send under new ids, so that a host that had read `shown` and applies
// additions at the end of what it holds, and removals, but no moves, shows `next`. None when it
// already would: the renewed ids cost the host a fresh row each.
QList<int> entriesToRenew(const QList<int>& shown, const QList<int>& next);

} // namespace HostMenuOrder
