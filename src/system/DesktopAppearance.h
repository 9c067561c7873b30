#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QStringList>

#include <functional>
#include <optional>

class PlasmaPanelColour;
class QDBusConnection;
class QDBusMessage;

// What the desktop says about how it draws its panel and its tray's menus, read at start and
// followed as it changes: the desktop's names (XDG_CURRENT_DESKTOP), the settings portal's colour
// scheme, xfce4-panel's dark mode and the GTK theme (xfconf, on Xfce), Plasma's panel and menu
// colours (its files, on Plasma: PlasmaPanelColour) and the colours the X screen's XEmbed tray
// manager announces (X11Screen). It only reads; which glyph colour reads on which panel is the
// shell's (TrayGlyphColour).
class DesktopAppearance : public QObject {
    Q_OBJECT

public:
    // The settings portal's org.freedesktop.appearance color-scheme: 0, 1, 2.
    enum class ColourScheme { noPreference = 0, preferDark = 1, preferLight = 2 };

    explicit DesktopAppearance(QObject* parent = nullptr);

    QStringList desktops() const { return desktops_; }
    ColourScheme colourScheme() const { return scheme_; }
    // xfce4-panel's dark mode (none while unread; unset reads as false) and the GTK theme's name
    // (xsettings' /Net/ThemeName), on Xfce.
    std::optional<bool> xfcePanelDarkMode() const { return xfceDarkMode_; }
    QString gtkTheme() const { return gtkTheme_; }
    // Plasma's panel colour and its menus' colour, on Plasma; invalid where unknown.
    QColor plasmaPanel() const;
    QColor plasmaMenu() const;
    // The tray manager's _NET_SYSTEM_TRAY_COLORS as last read, empty without one.
    QList<quint32> trayColours() const { return trayColours_; }

signals:
    void colourSchemeChanged();
    // xfce4-panel's dark mode or the GTK theme was read, at start or as it changed (maybe to the
    // same value).
    void xfceSettingRead();
    void plasmaColoursChanged();
    // A tray manager came or went, and its colours were read again (maybe the same).
    void trayColoursRead();

private slots:
    // The portal's SettingChanged(group, key, value).
    void onPortalSettingChanged(const QDBusMessage& message);
    // xfconf's PropertyChanged(channel, property, value).
    void onXfconfPropertyChanged(const QDBusMessage& message);
    void readTrayColours();

private:
    void readPortal();
    void readXfcePanel();
    void setScheme(const QVariant& value);
    void readXfconf(QDBusConnection& bus, const QString& channel, const QString& property);
    // Connects the bus signal to the slot; a failure is logged, naming what is then not followed.
    void subscribe(QDBusConnection& bus, const QString& service, const QString& path,
                   const QString& interface, const QString& signal, const char* slot, const QString& what);
    // Calls a method that answers one variant; done gets its value, none on an error.
    void readVariant(QDBusConnection& bus, const QDBusMessage& call,
                     std::function<void(const std::optional<QVariant>&)> done);
    void setXfconf(const QString& channel, const QString& property, const QVariant& value);

    QStringList desktops_;
    PlasmaPanelColour* plasmaPanel_ = nullptr; // on Plasma only
    std::optional<bool> xfceDarkMode_;
    QString gtkTheme_;
    ColourScheme scheme_ = ColourScheme::noPreference;
    QList<quint32> trayColours_;
};
