#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QPalette>

#include <optional>

class QDBusMessage;

// The colour the tray glyph is drawn in, one that reads on the panel: the foreground colour the
// XEmbed tray announces (the system-tray specification's _NET_SYSTEM_TRAY_COLORS) where it gives
// one, else from the desktop's light or dark preference (the settings portal's color-scheme,
// else the lightness of the app's palette). Followed as they change: the portal's setting, the
// app's palette and the X screen's tray manager. The state dots keep their own colours.
class TrayGlyphColour : public QObject {
    Q_OBJECT

public:
    // The settings portal's org.freedesktop.appearance color-scheme: 0, 1, 2.
    enum class Scheme { noPreference = 0, preferDark = 1, preferLight = 2 };

    explicit TrayGlyphColour(QObject* parent = nullptr);

    // For a tray that may announce its colours (XEmbed).
    QColor forXEmbedTray() const;
    // For a tray that announces none (a StatusNotifierItem host): the desktop's preference.
    QColor forDesktop() const;

    // The glyph's colour: the announced one, else light on a dark desktop, dark on a light one.
    static QColor choose(const std::optional<QColor>& announced, Scheme scheme, const QPalette& palette);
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
    // The portal's SettingChanged(group, key, value). Taken as the whole message: Qt's bus will not
    // connect a signal whose last argument is a variant to a slot taking QDBusVariant.
    void onPortalSettingChanged(const QDBusMessage& message);
    void readTrayColours();

private:
    void readPortal();
    void setScheme(const QVariant& value);

    Scheme scheme_ = Scheme::noPreference;
    std::optional<QColor> announced_;
};
