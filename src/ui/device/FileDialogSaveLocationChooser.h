#pragma once

#include "ISaveLocationChooser.h"

// The desktop's save dialog for a plain-text file (QFileDialog), in the user's documents folder.
class FileDialogSaveLocationChooser : public ISaveLocationChooser {
public:
    std::optional<QString> chooseSaveLocation(const QString& defaultFileName) override;
};
