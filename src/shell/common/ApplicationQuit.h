#pragma once

// The app's quit, once the user confirmed it. Qt's own quit first asks every window to close and
// gives up when one refuses; two of ours refuse a close on their own (the menu's window minimises,
// a join dialog waits for its join). While quitting they accept it, a join running is abandoned
// (its outcome goes nowhere) and the event loop ends with status 0. A window that still refuses
// does not keep the app running: the loop ends all the same, and the log says a window refused.
namespace ApplicationQuit {
void quit();
// Whether quit() was called: the windows that refuse a close accept it then.
bool isQuitting();
} // namespace ApplicationQuit
