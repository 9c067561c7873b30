#pragma once

#include <QByteArray>
#include <QColor>
#include <QIcon>
#include <QImage>
#include <QString>

// The shell's images by name: the tray icon's states and frames, and the menu rows' icons.
namespace ShellIcons {
// The SVG document of an image; empty when there is none of that name.
QByteArray svg(const QString& name);
// The image drawn to fit the size (keeping its proportions), its one-colour parts in the tint
// when one is given; a transparent image when there is none of that name.
QImage image(const QString& name, const QSize& size, const QColor& tint = {});
// The image as an icon, made once per name and then reused; a null icon when there is none.
QIcon icon(const QString& name);
} // namespace ShellIcons
