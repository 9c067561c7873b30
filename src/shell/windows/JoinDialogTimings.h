#pragma once

// The delays of the two join dialogs; tests shorten them.
struct JoinDialogTimings {
    int autofillReadDelayMs = 100; // from the autofill confirmation to reading the saved password
    int autofillJoinDelayMs = 500; // from filling the saved password in to joining
    int shakeMs = 400;             // the shake after a failed join
};
