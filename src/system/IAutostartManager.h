#pragma once

// Whether the application starts when the user logs in to the desktop.
class IAutostartManager {
public:
    virtual ~IAutostartManager() = default;
    // Read from the system each time.
    virtual bool isEnabled() const = 0;
    // Throws SystemTaskError when the system does not take the change.
    virtual void setEnabled(bool enabled) = 0;
};
