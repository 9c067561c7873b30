#pragma once

#include <QtGlobal>

#include <optional>

// One gesture, one action, in a list whose rows move when a row acts (a join re-sorts the
// networks under the pointer): the second click of a double-click must not act on the row that
// has come under the pointer since the first. A click pressed within the desktop's double-click
// interval after the release of the last click that acted does nothing. Times are the input
// events' own (milliseconds), so the filter follows the clicks as the desktop timed them.
class RepeatedClickFilter {
public:
    // Whether the click pressed at pressedAt and released at releasedAt acts; when it does, the
    // next click is measured from its release.
    bool acts(quint64 pressedAt, quint64 releasedAt);

private:
    std::optional<quint64> lastActed_;
};
