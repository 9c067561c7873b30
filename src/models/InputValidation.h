#pragma once

#include <QString>

// Whether the whole text is an acceptable e-mail address:
// [A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\.[A-Za-z]{2,64}
bool isValidEmail(const QString& text);

// Whether the whole text is an acceptable computer name: 1 to 45 characters, beginning and ending
// with an ASCII letter or digit, with only letters, digits, "_", "-", "@", "." and blanks inside.
bool isValidDeviceName(const QString& text);
