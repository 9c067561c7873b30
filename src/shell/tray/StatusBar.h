#pragma once

// The tray room (src/shell/tray/), above windows: the tray item and what drives it. The icon and its
// menu (StatusBar, this file), drawn with its state dots (TrayIconEngine, StatusDots,
// AnimatedIconPlayer) in a colour that reads on the panel (TrayGlyphColour's choice over what the
// system layer's DesktopAppearance reads); the StatusNotifierItem and the menu's DBusMenu export to
// a host (StatusNotifierItem, DBusMenuExporter, DBusTrayTypes, HostMenuOrder, MenuOpeningHold); the
// XEmbed icon where no host is there (StatusBar); the menu's controller, which keeps icon and menu in
// step with the managers and carries out the rows' actions through the windows (MenuController);
// and the menu's own window where no tray shows the icon (TrayFallback, with TrayHostWatcher).

#include "AnimatedIconPlayer.h"
#include "StatusDots.h"
#include "TrayGlyphColour.h"

#include <QMenu>
#include <QObject>
#include <QSystemTrayIcon>
#include <QTimer>

#include <chrono>
#include <memory>

class StatusNotifierItem;

// The tray icon and its menu. The icon is a still image or a looping animation of frames, with
// the state dots drawn over it; the tray's icon is set only when what it shows changes.
//
// Two kinds of tray: while a StatusNotifierItem host is there (at start or later), our own item
// shows the icon and the host draws the exported menu, opening it on either click; otherwise a
// QSystemTrayIcon in an XEmbed tray, where either click opens Qt's menu beside the icon, never
// over it. The QSystemTrayIcon is made only while no StatusNotifierItem host is there (Qt would
// otherwise export an item of its own), and goes when one comes.
class StatusBar : public QObject {
    Q_OBJECT

public:
    explicit StatusBar(std::chrono::milliseconds frameInterval = std::chrono::milliseconds(500),
                       QObject* parent = nullptr);
    ~StatusBar() override;

    QMenu& menu() { return *menu_; }
    // Whether a StatusNotifierItem host shows the item and draws the menu from its DBusMenu export.
    bool exportsMenu() const;
    // Whether a tray shows the icon now (either kind).
    bool trayShown() const;
    // Where the menu's top left goes so that it lies beside the icon and within the screen's work area.
    static QPoint menuPosition(const QRect& icon, const QSize& menu, const QRect& screen);
    // Opens Qt's menu beside the icon that lies at `icon` on the screen, inside the work area, as
    // a click on the XEmbed icon does (or moves it there where it is open).
    void popUpAt(const QRect& icon);
    // The XEmbed tray's icon; null while the StatusNotifierItem is used, or before the first answer
    // of the session bus.
    QSystemTrayIcon* trayIcon() { return trayIcon_.get(); }
    AnimatedIconPlayer& player() { return player_; }

    void setIcon(const QString& imageName);
    // Ends any animation, then shows the still image.
    void stopAnimation(const QString& imageName);
    // Ends any animation and starts one with these frames.
    void animate(const QStringList& frames);
    void setDots(const StatusDots& dots);

    QString imageName() const { return imageName_; }
    StatusDots dots() const { return dots_; }
    // How many times the tray's icon was replaced.
    int iconChanges() const { return iconChanges_; }
    // Whether the panel behind the XEmbed icon is yet to be measured (the glyph's colour may change).
    bool measuringPanel() const { return panelMeasureTimer_.isActive(); }

signals:
    // trayShown() may have changed: a host came or went, or the XEmbed icon was made.
    void trayChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void apply();
    void onActivated(QSystemTrayIcon::ActivationReason reason);
    // The StatusNotifierItem while a host shows it, else the XEmbed icon.
    void switchTray(bool hostAvailable);
    void redrawMenuImages();
    void showXEmbedIcon();
    // Measures the panel behind the XEmbed icon once it is in its tray (see TrayGlyphColour).
    void measurePanel();

    std::unique_ptr<QMenu> menu_;
    TrayGlyphColour glyphColourChoice_;
    std::unique_ptr<StatusNotifierItem> item_;
    std::unique_ptr<QSystemTrayIcon> trayIcon_;
    QIcon icon_;
    AnimatedIconPlayer player_;
    QString imageName_;
    StatusDots dots_;
    QString shownName_;
    StatusDots shownDots_;
    QColor shownColour_;
    bool shown_ = false;
    int iconChanges_ = 0;
    int panelMeasuresTried_ = 0;
    QTimer panelMeasureTimer_; // one measure at a time, gone with the status bar
    // The last measure: where the icon was, and the panel's colour there.
    QRect measuredIcon_;
    QColor measuredPanel_;
};
