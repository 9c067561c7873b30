#include "StatusBar.h"

#include "AppIdentity.h"
#include "MenuGlyphEngine.h"
#include "StatusNotifierItem.h"
#include "TrayIconEngine.h"
#include "WindowPlacement.h"

#include <QCursor>
#include <QGuiApplication>
#include <QProxyStyle>
#include <QScreen>
#include <QTimer>

namespace {
// How long after the XEmbed icon is shown the panel behind it is measured (it is in its tray by then
// on an idle machine), and how often that is tried while it is not yet: for a minute (a loaded
// machine's tray took over the five tries of 3.5 s, and the glyph kept the desktop's colour, 1.4:1 on
// trayer's light panel).
constexpr std::chrono::milliseconds panelMeasureDelay(700);
constexpr int panelMeasureTries = 86;

// The menu's plain lines show their icons (Wi-Fi strength, the error symbol) at the rows' icon size.
class MenuIconStyle : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        if (metric == PM_SmallIconSize) {
            return 24;
        }
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};
} // namespace

StatusBar::StatusBar(std::chrono::milliseconds frameInterval, QObject* parent)
    : QObject(parent)
    , menu_(std::make_unique<QMenu>())
    , player_([this](const QString& frame) { setIcon(frame); }, frameInterval) {
    menu_->setToolTipsVisible(true);
    auto* style = new MenuIconStyle();
    style->setParent(menu_.get());
    menu_->setStyle(style);
    menu_->installEventFilter(this);
    connect(&glyphColourChoice_, &TrayGlyphColour::changed, this, [this] {
        redrawMenuImages();
        apply();
    });
    panelMeasureTimer_.setSingleShot(true);
    panelMeasureTimer_.setInterval(panelMeasureDelay);
    connect(&panelMeasureTimer_, &QTimer::timeout, this, &StatusBar::measurePanel);
    MenuGlyphEngine::setHostMenuBackgrounds(glyphColourChoice_.hostMenuBackgrounds());
    setIcon(QStringLiteral("DeviceNotConnected"));
    item_ = std::make_unique<StatusNotifierItem>(*menu_);
    item_->setIcon(icon_);
    connect(item_.get(), &StatusNotifierItem::hostAvailableChanged, this, &StatusBar::switchTray);
    connect(item_.get(), &StatusNotifierItem::menuRequested, this, [this](const QPoint& position) {
        popUpAt(QRect(position.isNull() ? QCursor::pos() : position, QSize(1, 1)));
    });
    if (!item_->onBus()) {
        // No session bus, so no StatusNotifierItem host: an XEmbed tray or none.
        switchTray(false);
    }
}

bool StatusBar::exportsMenu() const {
    return item_ && item_->hostAvailable().value_or(false);
}

bool StatusBar::trayShown() const {
    return exportsMenu() || (trayIcon_ && QSystemTrayIcon::isSystemTrayAvailable());
}

void StatusBar::switchTray(bool hostAvailable) {
    if (hostAvailable) {
        if (trayIcon_) {
            trayIcon_->hide();
            trayIcon_->setContextMenu(nullptr);
            trayIcon_.reset();
            panelMeasureTimer_.stop();
        }
    } else if (!trayIcon_) {
        showXEmbedIcon();
    }
    apply(); // the glyph's colour follows the kind of tray
    emit trayChanged();
}

void StatusBar::showXEmbedIcon() {
    trayIcon_ = std::make_unique<QSystemTrayIcon>();
    trayIcon_->setContextMenu(menu_.get());
    trayIcon_->setToolTip(AppIdentity::displayName);
    trayIcon_->setIcon(icon_);
    connect(trayIcon_.get(), &QSystemTrayIcon::activated, this, &StatusBar::onActivated);
    trayIcon_->show();
    panelMeasuresTried_ = 0;
    measuredIcon_ = {};
    // Only a tray shows the icon on a panel: without one there is nothing to measure, and no
    // reason to wake up for it.
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        panelMeasureTimer_.start();
    }
}

void StatusBar::measurePanel() {
    if (!trayIcon_) {
        return;
    }
    const QRect icon = trayIcon_->geometry();
    QScreen* screen = icon.isEmpty() ? nullptr : QGuiApplication::screenAt(icon.center());
    if (!screen) {
        // Not in its tray yet: more tries, then the desktop's preference stays.
        if (++panelMeasuresTried_ < panelMeasureTries) {
            panelMeasureTimer_.start();
        }
        return;
    }
    const QRect local = icon.translated(-screen->geometry().topLeft());
    const QImage behind =
        screen->grabWindow(0, local.x(), local.y(), local.width(), local.height()).toImage();
    const QColor panel = TrayGlyphColour::commonestColour(behind);
    glyphColourChoice_.setMeasuredPanel(panel);
    // A tray may place the icon, or draw its panel, after the icon has a place: the measure holds
    // once two in a row agree (a loaded machine's trayer was measured before it drew, and its light
    // panel got a light glyph, 1.4:1).
    const bool settled = icon == measuredIcon_ && panel == measuredPanel_;
    measuredIcon_ = icon;
    measuredPanel_ = panel;
    if (!settled && ++panelMeasuresTried_ < panelMeasureTries) {
        panelMeasureTimer_.start();
    }
}

void StatusBar::onActivated(QSystemTrayIcon::ActivationReason reason) {
    if (reason != QSystemTrayIcon::Trigger && reason != QSystemTrayIcon::Context) {
        return;
    }
    // Qt opens the context menu at the pointer on a right click: both clicks put it beside the icon.
    QRect icon = trayIcon_ ? trayIcon_->geometry() : QRect();
    if (icon.isEmpty()) {
        icon = QRect(QCursor::pos(), QSize(1, 1));
    }
    popUpAt(icon);
}

void StatusBar::popUpAt(const QRect& icon) {
    const QScreen* screen = QGuiApplication::screenAt(icon.center());
    if (!screen) {
        screen = QGuiApplication::primaryScreen();
    }
    // Within the work area: never over a panel, the tray's own among them.
    const QPoint position =
        menuPosition(icon, menu_->sizeHint(), screen ? screen->availableGeometry() : QRect());
    if (menu_->isVisible()) {
        menu_->move(position);
    } else {
        menu_->popup(position);
    }
}

bool StatusBar::eventFilter(QObject* watched, QEvent* event) {
    // A menu that grows while open (the header stepping to a longer line) stays on its screen.
    if (watched == menu_.get() && event->type() == QEvent::Resize && menu_->isVisible()) {
        if (const QScreen* screen = menu_->screen()) {
            const QPoint inside = WindowPlacement::keptInside(menu_->geometry(), screen->availableGeometry());
            if (inside != menu_->pos()) {
                menu_->move(inside);
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

QPoint StatusBar::menuPosition(const QRect& icon, const QSize& menu, const QRect& screen) {
    if (screen.isEmpty()) {
        return icon.bottomLeft() + QPoint(0, 1);
    }
    // Below an icon in the upper half of the screen, above one in the lower half; as far left as
    // the icon, unless that runs off the screen's right.
    const bool below = icon.center().y() < screen.center().y();
    const int y = below ? icon.bottom() + 1 : icon.top() - menu.height();
    const int x = std::max(screen.left(), std::min(icon.left(), screen.right() + 1 - menu.width()));
    return {x, std::max(screen.top(), y)};
}

StatusBar::~StatusBar() {
    if (trayIcon_) {
        trayIcon_->setContextMenu(nullptr);
    }
    menu_->removeEventFilter(this);
}

void StatusBar::setIcon(const QString& imageName) {
    imageName_ = imageName;
    apply();
}

void StatusBar::stopAnimation(const QString& imageName) {
    player_.stop();
    setIcon(imageName);
}

void StatusBar::animate(const QStringList& frames) {
    player_.start(frames);
}

void StatusBar::setDots(const StatusDots& dots) {
    dots_ = dots;
    apply();
}

void StatusBar::redrawMenuImages() {
    // The host's menus may turn dark or light with its panel (xfce4-panel's dark mode), and the
    // images follow the palette.
    MenuGlyphEngine::setHostMenuBackgrounds(glyphColourChoice_.hostMenuBackgrounds());
    if (item_) {
        item_->redrawMenuImages();
    }
}

void StatusBar::apply() {
    // An XEmbed tray may announce its colours; a StatusNotifierItem host announces none, so there
    // the desktop's light or dark preference decides.
    const QColor colour =
        exportsMenu() ? glyphColourChoice_.forDesktop() : glyphColourChoice_.forXEmbedTray();
    if (shown_ && imageName_ == shownName_ && dots_ == shownDots_ && colour == shownColour_) {
        return;
    }
    shown_ = true;
    shownName_ = imageName_;
    shownDots_ = dots_;
    shownColour_ = colour;
    ++iconChanges_;
    icon_ = QIcon(new TrayIconEngine(imageName_, dots_, colour));
    if (trayIcon_) {
        trayIcon_->setIcon(icon_);
    }
    if (item_) {
        item_->setIcon(icon_);
    }
}
