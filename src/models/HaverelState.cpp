/*
 * Converts overlay states to and from their wire texts and tells which count as active. Parsing
 * compares against the texts that rawValue produces, so both directions share one spelling.
 */
#include "HaverelState.h"

#include "RawValue.h"

#include <array>

namespace {
// A state left out of this list could still be written but no longer parsed.
constexpr std::array<HaverelState, 6> allStates{HaverelState::failed,       HaverelState::disabled,
                                                HaverelState::connected,    HaverelState::connecting,
                                                HaverelState::disconnected, HaverelState::unknown};
}

QString rawValue(HaverelState state) {
    switch (state) {
    case HaverelState::failed:
        return QStringLiteral("failed");
    case HaverelState::disabled:
        return QStringLiteral("disabled");
    case HaverelState::connected:
        return QStringLiteral("connected");
    case HaverelState::connecting:
        return QStringLiteral("connecting");
    case HaverelState::disconnected:
        return QStringLiteral("disconnected");
    case HaverelState::unknown:
        break;
    }
    return QStringLiteral("unknown");
}

// The text "unknown" gives the state unknown, whereas an unlisted text gives none.
std::optional<HaverelState> haverelStateFromRawValue(const QString& text) {
    return caseWithRawValue<HaverelState>(allStates, text);
}

// Failed and disconnected count as active too, so this does not mean that the overlay is up.
bool haverelStateIsActive(HaverelState state) {
    return state != HaverelState::disabled && state != HaverelState::unknown;
}
