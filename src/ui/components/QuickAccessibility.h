#pragma once

// What a screen reader reads of the Qt Quick controls, mended where Qt 6.4 tells it untruly:
// - a disabled control (a disabled button, a control inside a disabled container) was said to be
//   enabled: its state says disabled now;
// - a password field had no name, whatever the caller named it (Qt hides the name with the
//   field's text): it has its label's name, the kit field's `accessibleName`, which is no secret;
// - a password field gave its typed text as its value: it gives what is drawn (its bullets);
// - a control's availability changed untold (a button enabled once a field is filled, read as
//   unavailable by a screen reader that keeps what it read): each change is told as it happens;
// - a field named by its placeholder said it again as its description: said once;
// - a list's rows (list items, table rows) said nothing of the keyboard: each can take it, and a
//   row says it is focused where it holds the focus itself (a list view hands it to its current
//   row) or is the current row of a list that has the focus (RowFocus).
// install() is called once per process before the first Qt Quick window (UiEngine does).
namespace QuickAccessibility {
void install();
} // namespace QuickAccessibility
