#pragma once

#include "DesktopAppearance.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPalette>

#include <functional>
#include <optional>

// The colour the tray glyph is drawn in, one that reads on the panel: the foreground colour the
// XEmbed tray announces (the system-tray specification's _NET_SYSTEM_TRAY_COLORS) where it gives
// one; else light on the panel a desktop is known to draw dark whatever the windows' scheme
// (GNOME's top bar, Plasma's panel as its theme and colour scheme draw it, xfce4-panel's dark mode);
// else from the desktop's light or dark preference (the settings portal's color-scheme, else the
// lightness of the app's palette). What the desktop says is read, and tracked as it changes, by
// DesktopAppearance (the system layer); the app's palette is watched here. The choice itself is
// the static functions below, which take what they decide on as arguments. The state dots keep
// their own colours (TrayIconEngine rings them in the glyph's).
class TrayGlyphColour : public QObject {
    Q_OBJECT

public:
    using Scheme = DesktopAppearance::ColourScheme;
    // What the desktop is known to draw its panel in.
    enum class Panel { unknown, dark, light };

    explicit TrayGlyphColour(QObject* parent = nullptr);

    // For a tray that may announce its colours (XEmbed): the announced foreground, else the one
    // that reads on the panel measured behind the icon, else as for the desktop.
    QColor forXEmbedTray() const;
    // The XEmbed tray's panel as measured from the screen behind the icon (the commonest colour of
    // what is drawn where the icon is, which shows the panel around the glyph); invalid: unknown.
    void setMeasuredPanel(const QColor& panel);
    // The colour of the most pixels of the image (of those `counted` accepts, all by default; the
    // first to reach that count on a tie); invalid for an image without one.
    static QColor commonestColour(const QImage& image,
                                  const std::function<bool(const QColor&)>& counted = {});
    // Dark for a background on which the light glyph reads better, else light.
    static Panel shadeOf(const QColor& background);
    // The backgrounds the desktop's tray host draws the exported menu's rows on whatever the
    // palette, the menu's own first (GNOME Shell's menus are dark in either scheme, an expanded
    // submenu's section lighter); none where it draws them in the palette's colours.
    QList<QColor> hostMenuBackgrounds() const;
    // For a tray that announces none (a StatusNotifierItem host): the desktop's preference.
    QColor forDesktop() const;

    // The glyph's colour: the announced one, else light on a panel known to be dark (dark on one
    // known to be light), else light on a dark desktop, dark on a light one.
    static QColor choose(const std::optional<QColor>& announced, Panel panel, Scheme scheme,
                         const QPalette& palette);
    // The panel of a desktop (XDG_CURRENT_DESKTOP's names), from the colour Plasma's settings give
    // its panel (invalid when unknown), and xfce4-panel's dark mode (none while unread) with the
    // desktop's GTK theme (xsettings' /Net/ThemeName), which the panel takes its colours from
    // otherwise, where they apply.
    static Panel knownPanel(const QStringList& desktops, const QColor& plasmaPanel,
                            std::optional<bool> xfceDarkMode, const QString& gtkTheme = {});
    // The host's menu backgrounds (hostMenuBackgrounds()) of a desktop, from its panel and the
    // colour Plasma draws its menus in (invalid when unknown).
    static QList<QColor> hostMenuBackgrounds(const QStringList& desktops, Panel panel,
                                             const QColor& plasmaMenu);
    // The foreground colour of a _NET_SYSTEM_TRAY_COLORS value (twelve 16-bit channels: normal,
    // error, warning, success); none when it is not one.
    static std::optional<QColor> announcedForeground(const QList<quint32>& property);

    static inline const QColor lightGlyph = QColor(0xff, 0xff, 0xff);
    static inline const QColor darkGlyph = QColor(0x00, 0x00, 0x00);

signals:
    // One of the sources changed; the colours may be new.
    void changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onXfceSettingRead();
    void onTrayColoursRead();
    Panel panel() const;

    DesktopAppearance desktop_;
    // xfce4-panel's settings as last taken from desktop_: a change counts once the panel it gives changes.
    std::optional<bool> xfceDarkMode_;
    QString gtkTheme_;
    std::optional<QColor> announced_;
    QColor measuredPanel_;
};
