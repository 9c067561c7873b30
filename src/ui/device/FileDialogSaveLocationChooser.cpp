/*
 * Opens Qt's save dialog with the suggested name in the documents folder and returns the chosen
 * path; it writes no file itself.
 */
#include "FileDialogSaveLocationChooser.h"

#include <QFileDialog>
#include <QStandardPaths>

std::optional<QString> FileDialogSaveLocationChooser::chooseSaveLocation(const QString& defaultFileName) {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString path = QFileDialog::getSaveFileName(nullptr, QString(), folder + u'/' + defaultFileName,
                                                      QStringLiteral("Text files (*.txt)"));
    // The dialog reports a cancel as an empty path.
    if (path.isEmpty()) {
        return std::nullopt;
    }
    return path;
}
