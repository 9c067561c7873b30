#include "MenuGlyphEngine.h"

#include "Contrast.h"
#include "ControlPalette.h"
#include "IconLibrary.h"
#include "ShellIcons.h"

#include <QPainter>
#include <QPixmap>

namespace {
const QColor accentBlue(0x1f, 0x6f, 0xd1);
QList<QColor> hostMenuBackgrounds;
int backgroundsSet = 0; // how many times they were set: a drawing is of one setting

bool onKnownBackgrounds(MenuGlyphEngine::Target target) {
    return target == MenuGlyphEngine::Target::hostMenu && !hostMenuBackgrounds.isEmpty();
}

// The colour moved to reach the ratio on each of the host's backgrounds.
QColor onHostsBackgrounds(QColor colour, double minimum) {
    for (const QColor& background : std::as_const(hostMenuBackgrounds)) {
        colour = Contrast::ensured(colour, background, minimum);
    }
    return colour;
}

// The palette the symbols are drawn from: the app's, or for a host's menu that has backgrounds of
// its own, the app's with each colour moved to read on them.
QPalette drawingPalette(MenuGlyphEngine::Target target) {
    QPalette palette = ControlPalette::instance().palette();
    if (!onKnownBackgrounds(target)) {
        return palette;
    }
    for (const QPalette::ColorRole role : {QPalette::Window, QPalette::Base}) {
        palette.setColor(QPalette::Active, role, hostMenuBackgrounds.first());
        palette.setColor(QPalette::Disabled, role, hostMenuBackgrounds.first());
    }
    // As far from the backgrounds as a colour goes (white or black): with its faint parts drawn over
    // themselves, a weak network's unlit bars read too, and apart from its lit ones.
    palette.setColor(QPalette::Active, QPalette::WindowText,
                     onHostsBackgrounds(palette.color(QPalette::Active, QPalette::WindowText), 21.0));
    palette.setColor(
        QPalette::Disabled, QPalette::WindowText,
        onHostsBackgrounds(palette.color(QPalette::Disabled, QPalette::WindowText), Contrast::kSymbol));
    palette.setColor(QPalette::Active, QPalette::HighlightedText,
                     palette.color(QPalette::Active, QPalette::WindowText));
    return palette;
}

const QString joined = QStringLiteral("WifiConnected");

// The joined network's images are the saved network's in a colour of their own.
QString savedNetworkImage(const QString& joinedImage) {
    return QStringLiteral("WifiKnown") + joinedImage.mid(joined.size());
}
} // namespace

void MenuGlyphEngine::setHostMenuBackgrounds(const QList<QColor>& backgrounds) {
    hostMenuBackgrounds = backgrounds;
    ++backgroundsSet;
}

QPixmap MenuGlyphEngine::forHostMenu(const QIcon& icon, const QSize& size) {
    // Only this engine's icons have a name among the menu's (a tinted row's icon is a picture, drawn
    // as it is): drawn again by an engine of the same symbol for the host's menu.
    const QString name = icon.name();
    const QString square = name + IconLibrary::squareSuffix();
    const bool hasSquare = !name.isEmpty() && IconLibrary::shared().contains(square);
    QPixmap drawn =
        name.isEmpty() ? icon.pixmap(size)
                       : QIcon(new MenuGlyphEngine(hasSquare ? square : name, Target::hostMenu)).pixmap(size);
    // Drawn over itself: its faint parts (a weak network's unlit bars, the anti-aliased rims of thin
    // strokes) read at about twice their opacity, as the host draws the image as it is.
    const QPixmap once = drawn;
    QPainter painter(&drawn);
    painter.drawPixmap(0, 0, once);
    return drawn;
}

MenuGlyphEngine::MenuGlyphEngine(QString name, Target target)
    : name_(std::move(name))
    , target_(target) {}

QColor MenuGlyphEngine::colour(QIcon::Mode mode, Target target) {
    const QPalette palette = drawingPalette(target);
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

QImage MenuGlyphEngine::drawSelected(const QString& name, const QSize& size, const QColor& text) {
    return ShellIcons::image(name.startsWith(joined) ? savedNetworkImage(name) : name, size, text);
}

QImage MenuGlyphEngine::draw(const QString& name, const QSize& size, const QColor& text,
                             const QPalette& palette, Target target) {
    if (!name.startsWith(joined) || palette.currentColorGroup() == QPalette::Disabled) {
        return ShellIcons::image(name, size, text);
    }
    // In the app's blue.
    const QString known = savedNetworkImage(name);
    if (onKnownBackgrounds(target)) {
        return ShellIcons::image(known, size, onHostsBackgrounds(accentBlue, hostSymbolContrast));
    }
    QColor accent = Contrast::ensured(accentBlue, palette.color(QPalette::Window), Contrast::kSymbol);
    accent = Contrast::ensured(accent, palette.color(QPalette::Base), Contrast::kSymbol);
    return ShellIcons::image(known, size, accent);
}

QPixmap MenuGlyphEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) {
    const QColor tint = colour(mode, target_);
    if (drawn_.size() != size || tint != drawnColour_ || backgroundsSet != drawnBackgrounds_) {
        QPalette palette = drawingPalette(target_);
        palette.setCurrentColorGroup(mode == QIcon::Disabled ? QPalette::Disabled : QPalette::Active);
        drawn_ = mode == QIcon::Selected ? drawSelected(name_, size, tint)
                                         : draw(name_, size, tint, palette, target_);
        drawnColour_ = tint;
        drawnBackgrounds_ = backgroundsSet;
    }
    return QPixmap::fromImage(drawn_);
}

void MenuGlyphEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) {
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
    return new MenuGlyphEngine(name_, target_);
}
