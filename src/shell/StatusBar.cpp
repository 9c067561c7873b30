#include "StatusBar.h"

#include "TrayIconEngine.h"

#include <QCursor>
#include <QGuiApplication>
#include <QProxyStyle>
#include <QScreen>

namespace {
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
    trayIcon_.setContextMenu(menu_.get());
    // A tray that speaks DBusMenu gets a platform menu for the context menu.
    exportsMenu_ = menu_->platformMenu() != nullptr;
    trayIcon_.setToolTip(QStringLiteral("Yorv"));
    connect(&trayIcon_, &QSystemTrayIcon::activated, this, &StatusBar::onActivated);
    connect(&glyphColours_, &TrayGlyphColour::changed, this, &StatusBar::apply);
    setIcon(QStringLiteral("DeviceNotConnected"));
    trayIcon_.show();
}

void StatusBar::onActivated(QSystemTrayIcon::ActivationReason reason) {
    // A host that draws the exported menu shows it itself; the app shows no second menu.
    if (exportsMenu_ || (reason != QSystemTrayIcon::Trigger && reason != QSystemTrayIcon::Context)) {
        return;
    }
    // Qt opens the context menu at the pointer on a right click: both clicks put it beside the icon.
    QRect icon = trayIcon_.geometry();
    if (icon.isEmpty()) {
        icon = QRect(QCursor::pos(), QSize(1, 1));
    }
    const QScreen* screen = QGuiApplication::screenAt(icon.center());
    if (!screen) {
        screen = QGuiApplication::primaryScreen();
    }
    const QPoint position = menuPosition(icon, menu_->sizeHint(), screen ? screen->geometry() : QRect());
    if (menu_->isVisible()) {
        menu_->move(position);
    } else {
        menu_->popup(position);
    }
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
    trayIcon_.setContextMenu(nullptr);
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

void StatusBar::apply() {
    // Qt's tray icon is drawn by an XEmbed tray, or handed to a StatusNotifierItem host as images
    // (which announces no colour: the XEmbed colour falls back to the desktop's preference).
    const QColor colour = glyphColours_.forXEmbedTray();
    if (shown_ && imageName_ == shownName_ && dots_ == shownDots_ && colour == shownColour_) {
        return;
    }
    shown_ = true;
    shownName_ = imageName_;
    shownDots_ = dots_;
    shownColour_ = colour;
    ++iconChanges_;
    trayIcon_.setIcon(QIcon(new TrayIconEngine(imageName_, dots_, colour)));
}
