#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPalette>

#include <functional>
#include <optional>

class PlasmaPanelColour;
class QDBusConnection;
class QDBusMessage;

// The colour the tray glyph is drawn in, one that reads on the panel: the foreground colour the
// XEmbed tray announces (the system-tray specification's _NET_SYSTEM_TRAY_COLORS) where it gives
// one; else light on the panel a desktop is known to draw dark whatever the windows' scheme
// (GNOME's top bar, Plasma's panel as its theme and colour scheme draw it, xfce4-panel's dark mode);
// else from the desktop's light or dark preference (the settings portal's color-scheme, else the
// lightness of the app's palette). Followed as they change: the portal's setting, xfce4-panel's
// dark mode, Plasma's settings, the app's palette and the X screen's tray manager. The state dots keep their
// own colours (TrayIconEngine rings them in the glyph's).
class TrayGlyphColour : public QObject {
    Q_OBJECT

public:
    // The settings portal's org.freedesktop.appearance color-scheme: 0, 1, 2.
    enum class Scheme { noPreference = 0, preferDark = 1, preferLight = 2 };
    // What the desktop is known to draw its panel in.
    enum class Panel { unknown, dark, light };

    explicit TrayGlyphColour(QObject* parent = nullptr);

    // For a tray that may announce its colours (XEmbed): the announced foreground, else the one
    // that reads on the panel measured behind the icon, else as for the desktop.
    QColor forXEmbedTray() const;
    // The XEmbed tray's panel as measured from the screen behind the icon (the commonest colour of
    // what is drawn where the icon is, which shows the panel around the glyph); invalid: unknown.
    void setMeasuredPanel(const QColor& panel);
    static QColor commonestColour(const QImage& image);
    // Dark for a background on which the light glyph reads better, else light.
    static Panel shadeOf(const QColor& background);
    // The backgrounds the desktop's tray host draws the exported menu's rows on whatever the
    // palette, the menu's own first (GNOME Shell's menus are dark in either scheme, an expanded
    // submenu's section lighter); none where it follows the palette.
    QList<QColor> hostMenuBackgrounds() const;
    // For a tray that announces none (a StatusNotifierItem host): the desktop's preference.
    QColor forDesktop() const;

    // The glyph's colour: the announced one, else light on a panel known to be dark (dark on one
    // known to be light), else light on a dark desktop, dark on a light one.
    static QColor choose(const std::optional<QColor>& announced, Panel panel, Scheme scheme,
                         const QPalette& palette);
    // The panel of a desktop (XDG_CURRENT_DESKTOP's names), from the colour Plasma's settings give
    // its panel (PlasmaPanelColour; invalid when unknown), and xfce4-panel's dark mode (none while
    // unread) with the desktop's GTK theme (xsettings' /Net/ThemeName), which the panel follows
    // otherwise, where they apply.
    static Panel knownPanel(const QStringList& desktops, const QColor& plasmaPanel,
                            std::optional<bool> xfceDarkMode, const QString& gtkTheme = {});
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

private slots:
    // The portal's SettingChanged(group, key, value).
    void onPortalSettingChanged(const QDBusMessage& message);
    void readTrayColours();
    // xfconf's PropertyChanged(channel, property, value).
    void onXfconfPropertyChanged(const QDBusMessage& message);

private:
    void readPortal();
    void readXfcePanel();
    void setScheme(const QVariant& value);
    void readXfconf(QDBusConnection& bus, const QString& channel, const QString& property);
    // Connects the bus signal to the slot; a failure is logged, naming what is then not followed.
    void follow(QDBusConnection& bus, const QString& service, const QString& path, const QString& interface,
                const QString& signal, const char* slot, const QString& what);
    // Calls a method that answers one variant; done gets its value, none on an error.
    void readVariant(QDBusConnection& bus, const QDBusMessage& call,
                     std::function<void(const std::optional<QVariant>&)> done);
    void setXfconf(const QString& channel, const QString& property, const QVariant& value);
    Panel panel() const;

    QStringList desktops_;
    PlasmaPanelColour* plasmaPanel_ = nullptr; // on Plasma only
    std::optional<bool> xfceDarkMode_;
    QString gtkTheme_;
    Scheme scheme_ = Scheme::noPreference;
    std::optional<QColor> announced_;
    QColor measuredPanel_;
};
