#pragma once

#include <QString>

#include <optional>

// Asks the user where to save a file; none when the user cancels.
class ISaveLocationChooser {
public:
    virtual ~ISaveLocationChooser() = default;
    virtual std::optional<QString> chooseSaveLocation(const QString& defaultFileName) = 0;
};
