#pragma once

#include <QString>

// An error that is not one of the system's own (no message for the user of its own) but has a
// generic text for its kind, which displayMessage shows instead of the error's technical form.
class GenericErrorDescription {
public:
    virtual ~GenericErrorDescription() = default;
    virtual QString genericDescription() const = 0;
};
