#pragma once

#include <QColor>
#include <QIconEngine>
#include <QImage>
#include <QString>

// A menu line's one-colour symbol (Wi-Fi bars, a lock, the error sign) in the menu's text colour:
// its text colour for a normal line, its disabled text colour for a disabled one, the highlighted
// text colour under the pointer. The joined network's bars and lock are in the app's blue instead,
// moved just far enough from the menu's background to be read. The colours are read from the app's
// palette (ControlPalette) each time the symbol is drawn, so a desktop turning dark redraws it
// light. For a tray host's menu whose backgrounds are known, the colours reach hostSymbolContrast
// on each.
class MenuGlyphEngine : public QIconEngine {
public:
    // Where the symbol is shown: in the app's own menu (on the app's palette), or in the menu a tray
    // host draws from the exported one (on the host's backgrounds, where they are known).
    enum class Target { appMenu, hostMenu };

    explicit MenuGlyphEngine(QString name, Target target = Target::appMenu);

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    QIconEngine* clone() const override;
    QString key() const override { return QStringLiteral("orbel-menu-glyph"); }
    QString iconName() override { return name_; }

    // What a symbol's colour reaches on each of a tray host's backgrounds: the host draws the image
    // as it is, and a thin symbol's body (the median of its inked pixels, its anti-aliased rims
    // among them) reads at 0.6 to 0.8 of its colour's ratio (a colour just at 3:1 at 2.4:1).
    static constexpr double hostSymbolContrast = 6.0;

    // The colour a symbol is drawn in for that mode and target.
    static QColor colour(QIcon::Mode mode, Target target = Target::appMenu);

    // The backgrounds a tray host is known to draw its own menus' rows on, whatever the desktop's
    // palette, the menu's own first (GNOME Shell's are dark in either scheme, an expanded section
    // lighter); none where the host follows the palette.
    static void setHostMenuBackgrounds(const QList<QColor>& backgrounds);
    // The icon's symbol for a tray host's menu: moved to read on the host's background, where one
    // is known; else as the app's own menu shows it. A symbol wider than tall (a Wi-Fi row's bars
    // and lock) is drawn in its square form where it has one (hosts fit row images into a square:
    // the wide form's bars were half the row's height).
    static QPixmap forHostMenu(const QIcon& icon, const QSize& size);
    // The symbol drawn in the text colour given, on the background given (what the joined
    // network's blue must be read against).
    static QImage draw(const QString& name, const QSize& size, const QColor& text, const QPalette& palette,
                       Target target = Target::appMenu);
    // The symbol on a menu's selection: all of it in the selection's text colour (the joined
    // network's, which is blue elsewhere, as well).
    static QImage drawSelected(const QString& name, const QSize& size, const QColor& text);

private:
    QString name_;
    Target target_;
    // The last drawing, reused while its size and colour stay.
    QImage drawn_;
    QColor drawnColour_;
    int drawnBackgrounds_ = 0;
};
