#pragma once

#include "AnimatedIconPlayer.h"
#include "StatusDots.h"
#include "TrayGlyphColour.h"

#include <QMenu>
#include <QObject>
#include <QSystemTrayIcon>

#include <chrono>
#include <memory>

// The tray icon and its menu. The icon is a still image or a looping animation of frames, with
// the state dots drawn over it; the tray's icon is set only when what it shows changes.
//
// One menu: where the tray host draws the menu itself (a StatusNotifierItem host, over DBusMenu),
// the host shows the exported menu and the app shows none of its own; in an XEmbed tray, either
// click opens Qt's menu beside the icon, never over it.
class StatusBar : public QObject {
    Q_OBJECT

public:
    explicit StatusBar(std::chrono::milliseconds frameInterval = std::chrono::milliseconds(500),
                       QObject* parent = nullptr);
    ~StatusBar() override;

    QMenu& menu() { return *menu_; }
    // Whether a tray host draws the menu from its DBusMenu export.
    bool exportsMenu() const { return exportsMenu_; }
    // Where the menu's top left goes so that it lies beside the icon and on the screen.
    static QPoint menuPosition(const QRect& icon, const QSize& menu, const QRect& screen);
    QSystemTrayIcon& trayIcon() { return trayIcon_; }
    AnimatedIconPlayer& player() { return player_; }

    void setIcon(const QString& imageName);
    // Ends any animation, then shows the still image.
    void stopAnimation(const QString& imageName);
    // Ends any animation and starts one with these frames.
    void animate(const QStringList& frames);
    void setDots(const StatusDots& dots);

    // The colours the glyph takes on either kind of tray, followed as the desktop changes.
    TrayGlyphColour& glyphColours() { return glyphColours_; }
    // The glyph colour of the icon shown now.
    QColor glyphColour() const { return shownColour_; }

    QString imageName() const { return imageName_; }
    StatusDots dots() const { return dots_; }
    // How many times the tray's icon was replaced.
    int iconChanges() const { return iconChanges_; }

private:
    void apply();
    void onActivated(QSystemTrayIcon::ActivationReason reason);

    std::unique_ptr<QMenu> menu_;
    TrayGlyphColour glyphColours_;
    QSystemTrayIcon trayIcon_;
    AnimatedIconPlayer player_;
    QString imageName_;
    StatusDots dots_;
    QString shownName_;
    StatusDots shownDots_;
    QColor shownColour_;
    bool shown_ = false;
    bool exportsMenu_ = false;
    int iconChanges_ = 0;
};
