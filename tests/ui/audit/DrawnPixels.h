#pragma once

#include "ContrastMeasure.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QRect>

// A grabbed frame's pixels, addressed in its window's coordinates, and what the contrast audits
// read from them: the colour behind a thing, the colour it is drawn in, its edge.
class DrawnPixels {
public:
    explicit DrawnPixels(const QImage& frame);

    // The pixels of rect (in the window's coordinates), cut to the frame.
    QRect area(const QRectF& rect) const;
    // The commonest colour in the area, minus the areas of cut (invalid when none is left).
    QColor commonest(const QRect& area, const QList<QRect>& cut = {}) const;
    // The colour in the area, minus the areas of cut, that stands out most from background.
    QColor farthest(const QRect& area, const QColor& background, const QList<QRect>& cut = {}) const;
    // The strongest pixel of something drawn in color on background (a text, a bar): of the pixels
    // on the blend between the two, the one nearest color. Small or thin text never reaches its
    // colour; this is what it reads as. Invalid when no pixel is drawn in that colour (covered).
    QColor drawnAs(const QRect& area, const QColor& color, const QColor& background,
                   const QList<QRect>& cut = {}) const;
    // What area draws where other (a like control, its place scaled to area's) draws something
    // else, even a pixel away, over more than a speck: its colour farthest from fill (fill when
    // there is none).
    QColor markAgainst(const QRect& area, const QList<QRect>& cut, const QRect& other,
                       const QColor& fill) const;
    // The pixel areas of a ring around rect: from inner pixels inside its edge to outer outside.
    QList<QRect> ring(const QRectF& rect, int inner, int outer) const;
    // The colour most of that ring shows.
    QColor commonestOfRing(const QRectF& rect, int inner, int outer) const;

    struct Pair {
        QColor foreground;
        QColor background;
    };
    // A symbol or a shape in rect, judged from the pixels inside it: a mark on a backdrop of its own
    // (a disc, a plate) against that backdrop, a solid shape (a dot) against what surrounds it, and
    // a mark with nothing of its own behind it against what surrounds it.
    Pair symbol(const QRectF& rect, const QColor& around) const;
    // A control's edge: its outline or its fill (the strongest colour within 2 px inside rect)
    // against what surrounds it.
    Pair edge(const QRectF& rect) const;
    // A control's focus ring around rect, from inner pixels inside its edge to outer outside: of the
    // colours drawn there where unfocused (the control drawn without its focus over rect grown by
    // outer, at the frame's scale) draws another, the one that goes at least half way round and
    // stands out most from both outside and inside. Invalid when none does: no ring is drawn.
    QColor focusRing(const QRectF& rect, int inner, int outer, const QImage& unfocused, const QColor& outside,
                     const QColor& inside) const;
    qreal scale() const { return scale_; }

private:
    template <typename Visit> void forEach(const QRect& area, const QList<QRect>& cut, Visit visit) const;

    QImage image_;
    qreal scale_;
};

// The measures of one window, as the audits add them.
class ContrastMeasures {
public:
    void add(const QString& item, const QString& kind, const QColor& foreground, const QColor& background,
             double minimum, bool moving = false);
    void add(const QString& item, const QString& kind, const DrawnPixels::Pair& colours, double minimum,
             bool moving = false) {
        add(item, kind, colours.foreground, colours.background, minimum, moving);
    }
    // A text drawn in color on background, judged on its strongest pixel; minimum by its kind.
    void addText(const DrawnPixels& pixels, const QRect& area, const QString& item, const QString& kind,
                 const QColor& color, const QColor& background, double minimum);

    QList<ContrastMeasure> list;
};

// Text of at least this size reads at 3:1 (24 px, or 18.66 px bold).
bool isLargeText(const QFont& font);
