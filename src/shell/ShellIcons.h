#pragma once

#include <QByteArray>
#include <QIcon>
#include <QString>

// The shell's images by name: the tray icon's states and frames, and the menu rows' icons.
namespace ShellIcons {
// The SVG document of an image; empty when there is none of that name.
QByteArray svg(const QString& name);
// The image as an icon, made once per name and then reused; a null icon when there is none.
QIcon icon(const QString& name);
} // namespace ShellIcons
