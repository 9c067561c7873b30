#include "MenuRowWidget.h"

#include "Contrast.h"
#include "MenuGlyphEngine.h"
#include "MenuText.h"
#include "OutsideText.h"
#include "ProgressSpinner.h"
#include "ShellIcons.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {
QLabel* plainLabel(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// A software update downloading or installing (the failed one has its dismiss button instead).
bool showsProgress(const MenuEntry& entry) {
    return entry.kind == MenuEntry::Kind::softwareUpdate && entry.accessoryAction == MenuAction::none;
}

// The row's icon or logo, drawn as it is also where the row is disabled.
class PixmapView : public QWidget {
public:
    PixmapView(const QPixmap& pixmap, QWidget* parent)
        : QWidget(parent)
        , pixmap_(pixmap) {
        setFixedSize(pixmap.deviceIndependentSize().toSize());
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.drawPixmap(0, 0, pixmap_);
    }

private:
    QPixmap pixmap_;
};

// A plain line's glyph, drawn as the menu draws it: in the row's text colour (its foreground role:
// the selection's text colour while the row is highlighted), also after a change of the palette.
class GlyphView : public QWidget {
public:
    GlyphView(const QString& name, int side, QWidget* parent)
        : QWidget(parent)
        , name_(name) {
        setFixedSize(side, side);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const QColor colour = palette().color(foregroundRole());
        if (image_.isNull() || colour != colour_) {
            colour_ = colour;
            QPalette shown = palette();
            // An inert row shows in its normal colours (showInertInNormalColours), its glyph too.
            if (shown.color(QPalette::Disabled, QPalette::WindowText) ==
                shown.color(QPalette::Active, QPalette::WindowText)) {
                shown.setCurrentColorGroup(QPalette::Active);
            }
            // Highlighted, as a menu draws a selected item's icon.
            image_ = foregroundRole() == QPalette::HighlightedText
                         ? MenuGlyphEngine::drawSelected(name_, size(), colour)
                         : MenuGlyphEngine::draw(name_, size(), colour, shown);
        }
        QPainter painter(this);
        painter.drawImage(0, 0, image_);
    }

private:
    QString name_;
    QColor colour_;
    QImage image_;
};

// The roles an inert row shows in its normal colours.
constexpr QPalette::ColorRole inertRoles[] = {QPalette::WindowText, QPalette::PlaceholderText,
                                              QPalette::Text};

bool isClickable(const MenuEntry& entry) {
    return entry.kind == MenuEntry::Kind::branding ? entry.lines.size() > 1
                                                   : entry.action != MenuAction::none;
}

// A row as a screen reader meets it: a menu item named by its texts (set by the row) that a press
// activates as a click does. Its description is its own only: Qt's would be the tooltip where it
// has none, whose markup would be read out.
class AccessibleMenuRow : public QAccessibleWidget {
public:
    explicit AccessibleMenuRow(MenuRowWidget* row)
        : QAccessibleWidget(row, QAccessible::MenuItem) {}

    QString text(QAccessible::Text text) const override {
        return text == QAccessible::Description ? widget()->accessibleDescription()
                                                : QAccessibleWidget::text(text);
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override {
        if (name == pressAction()) {
            static_cast<MenuRowWidget*>(widget())->activate();
        }
    }
};

QAccessibleInterface* accessibleMenuRow(const QString&, QObject* object) {
    auto* row = qobject_cast<MenuRowWidget*>(object);
    return row ? new AccessibleMenuRow(row) : nullptr;
}
} // namespace

QColor MenuRowWidget::tintColour(MenuTint tint) {
    switch (tint) {
    case MenuTint::none:
        return {};
    case MenuTint::orange:
        return QColor(0xff, 0x95, 0x00);
    case MenuTint::red:
        return QColor(0xff, 0x3b, 0x30);
    case MenuTint::green:
        return QColor(107, 184, 60);
    case MenuTint::yellow:
        return QColor(0xff, 0xcc, 0x00);
    case MenuTint::gray:
        return QColor(0x8e, 0x8e, 0x93);
    case MenuTint::blue:
        return QColor(0x2f, 0x7d, 0xe1);
    }
    return {};
}

QPixmap MenuRowWidget::rowIcon(const QString& name, MenuTint tint, int side) {
    // Every rebuild makes its rows again: draw each icon once.
    static QHash<QString, QPixmap> cache;
    const QString key =
        name + QLatin1Char('/') + QString::number(int(tint)) + QLatin1Char('/') + QString::number(side);
    if (const auto found = cache.constFind(key); found != cache.constEnd()) {
        return *found;
    }
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The blocked-address symbol brings its own circle (in the row's tint, its mark cut out); other
    // tinted rows get one behind the glyph, which is drawn in white: the circle darkened where
    // the white mark would not stand out on it.
    if (tint != MenuTint::none && name != QLatin1String("hand.raised.circle.fill")) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Contrast::ensured(tintColour(tint), Qt::white, Contrast::kSymbolTuned));
        painter.drawEllipse(QRectF(0, 0, side, side));
        const int inset = qRound(side * 5.0 / 26.0);
        painter.drawImage(QPoint(inset, inset),
                          ShellIcons::image(name, QSize(side - 2 * inset, side - 2 * inset), Qt::white));
    } else {
        painter.drawImage(QPoint(0, 0), ShellIcons::image(name, QSize(side, side), tintColour(tint)));
    }
    painter.end();
    cache.insert(key, pixmap);
    return pixmap;
}

MenuRowWidget::MenuRowWidget(const MenuEntry& entry, std::function<void()> onClick,
                             std::function<void()> onAccessory, QWidget* parent)
    : QWidget(parent)
    , entry_(entry)
    , onClick_(std::move(onClick))
    , onAccessory_(std::move(onAccessory)) {
    static const bool accessible = (QAccessible::installFactory(accessibleMenuRow), true);
    Q_UNUSED(accessible);
    const bool branding = entry.kind == MenuEntry::Kind::branding;
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
    setMinimumHeight(branding ? brandingHeight : rowHeight);
    setMinimumWidth(branding ? 300 : 260);

    // 4 px margin around the highlight, 8 px padding inside it.
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 2, 12, 2);
    showInertInNormalColours();
    if (branding) {
        static const QPixmap logo = QPixmap::fromImage(ShellIcons::image(entry.icon, QSize(70, 25)));
        layout->addWidget(new PixmapView(logo, this));
        layout->addSpacing(2);
    } else if (showsProgress(entry)) {
        layout->addSpacing(2);
        spinner_ = new ProgressSpinner(iconSide, this);
        layout->addWidget(spinner_);
    } else if (entry.icon.isEmpty()) {
        // A line without icon keeps the text column: no spacing follows a spacer, as it follows an icon.
        layout->addSpacing(iconSide + 2 + std::max(0, layout->spacing()));
    } else if (entry.tint == MenuTint::none) {
        // A one-colour symbol (as a plain line's, drawn by the menu in its text colour) in the
        // row's text colour.
        layout->addSpacing(2);
        glyph_ = new GlyphView(entry.icon, iconSide, this);
        layout->addWidget(glyph_);
    } else {
        layout->addSpacing(2);
        layout->addWidget(new PixmapView(rowIcon(entry.icon, entry.tint, iconSide), this));
    }

    auto* texts = new QVBoxLayout();
    texts->setSpacing(0);
    title_ = plainLabel(this);
    texts->addWidget(title_);
    if (!entry.subtitle.isEmpty()) {
        subtitle_ = plainLabel(this);
        QFont caption = subtitle_->font();
        // A font may be sized in points or in pixels.
        if (caption.pointSizeF() > 0) {
            caption.setPointSizeF(caption.pointSizeF() * 0.85);
        } else {
            caption.setPixelSize(qRound(caption.pixelSize() * 0.85));
        }
        subtitle_->setFont(caption);
        subtitle_->setForegroundRole(QPalette::PlaceholderText);
        texts->addWidget(subtitle_);
    }
    setTexts(branding ? entry.lines.value(0) : entry.title);
    if (branding) {
        layout->addStretch(1);
        texts->setAlignment(Qt::AlignRight);
        title_->setAlignment(Qt::AlignRight);
        if (subtitle_) {
            subtitle_->setAlignment(Qt::AlignRight);
        }
        title_->setForegroundRole(QPalette::PlaceholderText);
        layout->addLayout(texts);
    } else {
        layout->addLayout(texts);
        layout->addStretch(1);
    }
    if (entry.accessoryAction != MenuAction::none) {
        auto* dismiss = new QToolButton(this);
        dismiss->setText(QStringLiteral("\u2715"));
        dismiss->setAutoRaise(true);
        dismiss->setToolTip(QStringLiteral("Dismiss"));
        dismiss->setAccessibleName(QStringLiteral("Dismiss"));
        connect(dismiss, &QToolButton::clicked, this, [this] {
            closeMenus();
            if (onAccessory_) {
                onAccessory_();
            }
        });
        layout->addWidget(dismiss);
    }
}

void MenuRowWidget::showInertInNormalColours() {
    // An inert row's action is disabled (see MenuRenderer), which disables this widget: it still
    // shows in the normal colours. Only those disabled colours are the row's own; every other
    // colour, the normal ones included, is its menu's and follows the menu's palette.
    const QPalette inherited = palette();
    bool same = true;
    for (const QPalette::ColorRole role : inertRoles) {
        same = same && inherited.color(QPalette::Disabled, role) == inherited.color(QPalette::Active, role);
    }
    if (same) {
        return;
    }
    QPalette own; // no role set: all are inherited but those set here
    for (const QPalette::ColorRole role : inertRoles) {
        own.setColor(QPalette::Disabled, role, inherited.color(QPalette::Active, role));
    }
    setPalette(own);
}

void MenuRowWidget::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        showInertInNormalColours();
    }
}

QString MenuRowWidget::titleText() const {
    return title_->text();
}

QString MenuRowWidget::subtitleText() const {
    return subtitle_ ? subtitle_->text() : QString();
}

int MenuRowWidget::textWidth() const {
    return entry_.kind == MenuEntry::Kind::branding ? brandingTextWidth : rowTextWidth;
}

void MenuRowWidget::setTexts(const QString& title) {
    // Each text elided at its place, so that none widens the menu; the full texts in the tooltip.
    const QString shownTitle = MenuText::fitted(title, title_->fontMetrics(), textWidth(), screen());
    title_->setText(shownTitle);
    bool cut = shownTitle != OutsideText::flattened(title);
    QString full = title;
    if (subtitle_) {
        const QString shownSubtitle =
            MenuText::fitted(entry_.subtitle, subtitle_->fontMetrics(), textWidth(), screen());
        subtitle_->setText(shownSubtitle);
        cut = cut || shownSubtitle != OutsideText::flattened(entry_.subtitle);
        full += QLatin1Char(' ') + entry_.subtitle;
    }
    setToolTip(cut ? MenuText::toolTip(full, fontMetrics()) : QString());
    // What a screen reader says: the whole texts, on one line each.
    setAccessibleName(OutsideText::flattened(title));
    setAccessibleDescription(subtitle_ ? OutsideText::flattened(entry_.subtitle) : QString());
}

bool MenuRowWidget::event(QEvent* event) {
    // A disabled widget receives no clicks; the header cycles all the same.
    if (!isEnabled() && entry_.kind == MenuEntry::Kind::branding) {
        if (event->type() == QEvent::MouseButtonPress) {
            event->accept();
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            mouseReleaseEvent(static_cast<QMouseEvent*>(event));
            return true;
        }
    }
    return QWidget::event(event);
}

void MenuRowWidget::showEvent(QShowEvent* event) {
    // Each opening of the menu starts unhighlighted, the header at its first text.
    setHighlighted(false);
    if (entry_.kind == MenuEntry::Kind::branding) {
        brandingIndex_ = 0;
        setTexts(entry_.lines.value(0));
    }
    QWidget::showEvent(event);
}

void MenuRowWidget::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    if (entry_.action != MenuAction::none && focusPolicy() == Qt::NoFocus) {
        setHighlighted(true);
    }
}

void MenuRowWidget::mouseMoveEvent(QMouseEvent* event) {
    QWidget::mouseMoveEvent(event);
    // Moved onto, not only under a pointer that rested where the window opened.
    if (entry_.action != MenuAction::none && focusPolicy() != Qt::NoFocus && !hasFocus()) {
        setFocus(Qt::MouseFocusReason);
    }
}

void MenuRowWidget::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    setHighlighted(hasFocus());
}

void MenuRowWidget::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    setHighlighted(true);
}

void MenuRowWidget::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    setHighlighted(false);
}

void MenuRowWidget::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    if (rect().contains(event->position().toPoint())) {
        activate();
    }
}

void MenuRowWidget::activate() {
    if (!isClickable(entry_)) {
        return;
    }
    if (entry_.kind == MenuEntry::Kind::branding) {
        brandingIndex_ = (brandingIndex_ + 1) % int(entry_.lines.size());
        setTexts(entry_.lines.at(brandingIndex_));
        return;
    }
    setHighlighted(false);
    closeMenus();
    if (onClick_) {
        onClick_();
    }
}

void MenuRowWidget::setHighlighted(bool highlighted) {
    if (highlighted_ == highlighted) {
        return;
    }
    highlighted_ = highlighted;
    const QPalette::ColorRole role = highlighted ? QPalette::HighlightedText : QPalette::WindowText;
    title_->setForegroundRole(role);
    if (glyph_) {
        glyph_->setForegroundRole(role);
    }
    if (subtitle_) {
        subtitle_->setForegroundRole(highlighted ? QPalette::HighlightedText : QPalette::PlaceholderText);
    }
    update();
}

void MenuRowWidget::closeMenus() {
    for (QWidget* widget = parentWidget(); widget; widget = widget->parentWidget()) {
        if (auto* menu = qobject_cast<QMenu*>(widget)) {
            menu->hide();
        }
    }
}

void MenuRowWidget::paintEvent(QPaintEvent* event) {
    if (highlighted_) {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Opaque: the palette's selection is the colour its text reads on (see YorvPalette).
        const QColor accent = palette().color(QPalette::Highlight);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()).adjusted(4, 0, -4, 0), 4, 4);
        painter.fillPath(path, accent);
    }
    QWidget::paintEvent(event);
}
