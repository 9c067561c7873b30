/*
 * Draws named menu symbols in the colours of the current palette, so that they follow a change of
 * it. A request goes from paint to pixmap, which takes its tint from colour and redraws only when
 * its one cached image no longer fits. Drawing for a host's menu uses the same path, but
 * forHostMenu first sets a flag that drawingPalette reads. That flag and the host's background are
 * shared by every engine, so such a drawing must not overlap with another on a second thread.
 */
#include "MenuGlyphEngine.h"

#include "Contrast.h"
#include "ControlPalette.h"
#include "IconLibrary.h"
#include "ShellIcons.h"

#include <QPainter>
#include <QPixmap>

namespace {
const QColor accentBlue(0x1f, 0x6f, 0xd1);
QColor hostMenuBackground;
bool drawingForHost = false;

// The palette the symbols are drawn from: the app's, or while drawing for a host's menu that has
// a background of its own, the app's with each colour moved to read on that background.
QPalette drawingPalette() {
    QPalette palette = ControlPalette::instance().palette();
    if (!drawingForHost || !hostMenuBackground.isValid()) {
        return palette;
    }
    // Both roles get the host's background because draw() checks its accent against each of them.
    for (const QPalette::ColorRole role : {QPalette::Window, QPalette::Base}) {
        palette.setColor(QPalette::Active, role, hostMenuBackground);
        palette.setColor(QPalette::Disabled, role, hostMenuBackground);
    }
    palette.setColor(QPalette::Active, QPalette::WindowText,
                     Contrast::ensured(palette.color(QPalette::Active, QPalette::WindowText), hostMenuBackground,
                                       Contrast::kText));
    palette.setColor(QPalette::Disabled, QPalette::WindowText,
                     Contrast::ensured(palette.color(QPalette::Disabled, QPalette::WindowText), hostMenuBackground,
                                       Contrast::kSymbol));
    // Copies the text colour adjusted above, so it has to come after it; selected symbols then
    // look like normal ones in the host's menu.
    palette.setColor(QPalette::Active, QPalette::HighlightedText,
                     palette.color(QPalette::Active, QPalette::WindowText));
    return palette;
}
} // namespace

// An invalid colour switches the adjustment off, and the app's palette is used unchanged.
void MenuGlyphEngine::setHostMenuBackground(const QColor& background) {
    hostMenuBackground = background;
}

// Prefers the image whose name has the square suffix when the library holds one, and otherwise
// draws the icon given. An icon without a name goes straight to the fallback.
QPixmap MenuGlyphEngine::forHostMenu(const QIcon& icon, const QSize& size) {
    const QString square = icon.name() + IconLibrary::squareSuffix();
    const bool hasSquare = !icon.name().isEmpty() && IconLibrary::shared().contains(square);
    // Must stay set for the whole pixmap call and be cleared afterwards, or later drawing in the
    // app would use the host's colours.
    drawingForHost = true;
    QPixmap drawn = hasSquare ? QIcon(new MenuGlyphEngine(square)).pixmap(size) : icon.pixmap(size);
    drawingForHost = false;
    return drawn;
}

MenuGlyphEngine::MenuGlyphEngine(QString name)
    : name_(std::move(name)) {}

QColor MenuGlyphEngine::colour(QIcon::Mode mode) {
    const QPalette palette = drawingPalette();
    switch (mode) {
    case QIcon::Disabled:
        return palette.color(QPalette::Disabled, QPalette::WindowText);
    case QIcon::Selected:
        return palette.color(QPalette::Active, QPalette::HighlightedText);
    case QIcon::Normal:
    case QIcon::Active:
        break;
    }
    return palette.color(QPalette::Active, QPalette::WindowText);
}

QImage MenuGlyphEngine::draw(const QString& name, const QSize& size, const QColor& text,
                             const QPalette& palette) {
    static const QString joined = QStringLiteral("WifiConnected");
    if (!name.startsWith(joined) || palette.currentColorGroup() == QPalette::Disabled) {
        return ShellIcons::image(name, size, text);
    }
    // The joined network's images are the saved network's in the app's blue.
    QColor accent = Contrast::ensured(accentBlue, palette.color(QPalette::Window), Contrast::kSymbol);
    accent = Contrast::ensured(accent, palette.color(QPalette::Base), Contrast::kSymbol);
    // The rest of the name is kept: "WifiConnected3" would be drawn from "WifiKnown3".
    return ShellIcons::image(QStringLiteral("WifiKnown") + name.mid(joined.size()), size, accent);
}

QPixmap MenuGlyphEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) {
    const QColor tint = colour(mode);
    // The host flag is compared as well as the tint, because the accent in draw() depends on the
    // backgrounds and can differ while the text colour is the same.
    if (drawn_.size() != size || tint != drawnColour_ || drawingForHost != drawnForHost_) {
        QPalette palette = drawingPalette();
        palette.setCurrentColorGroup(mode == QIcon::Disabled ? QPalette::Disabled : QPalette::Active);
        // A selected symbol is drawn plainly in the tint, without the accent of the joined
        // network.
        drawn_ =
            mode == QIcon::Selected ? ShellIcons::image(name_, size, tint) : draw(name_, size, tint, palette);
        drawnColour_ = tint;
        drawnForHost_ = drawingForHost;
    }
    return QPixmap::fromImage(drawn_);
}

void MenuGlyphEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) {
    // The image is made in device pixels: a 16 by 16 rectangle at ratio 1.5 asks for 24 by 24, and
    // the ratio set on the pixmap brings it back to 16 when painted.
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    QPixmap drawn = pixmap((QSizeF(rect.size()) * ratio).toSize(), mode, state);
    drawn.setDevicePixelRatio(ratio);
    painter->drawPixmap(rect.topLeft(), drawn);
}

QList<QSize> MenuGlyphEngine::availableSizes(QIcon::Mode, QIcon::State) {
    // What an exported menu sends to a tray that draws the menu itself.
    return {QSize(16, 16), QSize(22, 22), QSize(24, 24), QSize(32, 32)};
}

QIconEngine* MenuGlyphEngine::clone() const {
    return new MenuGlyphEngine(name_);
}
