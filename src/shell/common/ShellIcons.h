#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QSize>
#include <QString>

// The shell's images by name (the app's icon set): the tray icon's states and frames, and the
// menu rows' icons.
namespace ShellIcons {
// The image drawn to fit the size (keeping its proportions, centred), its one-colour parts in the
// tint when one is given.
QImage image(const QString& name, const QSize& size, const QColor& tint = {});
// The image as an icon that renders at any size.
QIcon icon(const QString& name);
} // namespace ShellIcons
