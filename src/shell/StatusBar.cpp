#include "StatusBar.h"

#include "TrayIconEngine.h"

#include <QCursor>
#include <QProxyStyle>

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
    trayIcon_.setToolTip(QStringLiteral("Yorv"));
    connect(&trayIcon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger && !menu_->isVisible()) {
            menu_->popup(QCursor::pos());
        }
    });
    setIcon(QStringLiteral("DeviceNotConnected"));
    trayIcon_.show();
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
    if (shown_ && imageName_ == shownName_ && dots_ == shownDots_) {
        return;
    }
    shown_ = true;
    shownName_ = imageName_;
    shownDots_ = dots_;
    ++iconChanges_;
    trayIcon_.setIcon(QIcon(new TrayIconEngine(imageName_, dots_)));
}
