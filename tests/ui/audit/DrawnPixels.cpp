/*
 * Reads colours back out of a grabbed frame and turns them into contrast measures. Rectangles
 * arrive in window coordinates, are scaled and clipped to image pixels, and their pixels are then
 * mostly counted by exact colour, so that a background is the commonest colour and a mark the one
 * standing out most. Two results must be kept apart: an invalid colour means there was nothing to
 * judge, and ContrastMeasures::add drops it, while a foreground equal to its background is
 * recorded with a ratio of 1.
 */
#include "DrawnPixels.h"

#include "Contrast.h"

#include <QFont>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace {
// A mark differs from its backdrop by more than this (per channel): a drawn shape is uniform
// inside but for this.
constexpr int kUniform = 2;
// A backdrop of its own stands out from what surrounds it by at least this ratio.
constexpr double kOwnBackdrop = 1.3;
// A pixel within this distance (0..255 per channel) of the blend between two colours is drawn in it.
constexpr double kOnBlend = 24;

// The tolerance is inclusive and holds for each channel by itself: with 2, a pixel off by 2 in
// red, green and blue alike is still near. Alpha is not compared.
bool near(QRgb a, const QColor& b, int tolerance) {
    return qAbs(qRed(a) - b.red()) <= tolerance && qAbs(qGreen(a) - b.green()) <= tolerance &&
           qAbs(qBlue(a) - b.blue()) <= tolerance;
}
} // namespace

// RGB32 stores each pixel as one QRgb, which the scan line casts below rely on. The scale is taken
// from the frame, so a frame without its device pixel ratio would be read at the wrong places.
DrawnPixels::DrawnPixels(const QImage& frame)
    : image_(frame.convertToFormat(QImage::Format_RGB32))
    , scale_(frame.devicePixelRatio()) {}

template <typename Visit>
void DrawnPixels::forEach(const QRect& area, const QList<QRect>& cut, Visit visit) const {
    // Clipping keeps the raw scan line reads inside the image; an empty or wholly outside area
    // visits nothing.
    const QRect inside = area & image_.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image_.constScanLine(y));
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (std::none_of(cut.cbegin(), cut.cend(), [&](const QRect& r) { return r.contains(x, y); })) {
                visit(line[x] | 0xff000000u);
            }
        }
    }
}

QRect DrawnPixels::area(const QRectF& rect) const {
    const QRectF scaled(rect.topLeft() * scale_, rect.size() * scale_);
    // Rounds outwards, so a pixel only partly covered belongs to the area: at scale 1, a span from
    // 10.2 to 20.4 takes pixels 10 to 20.
    return scaled.toAlignedRect() & image_.rect();
}

QColor DrawnPixels::commonest(const QRect& area, const QList<QRect>& cut) const {
    QHash<QRgb, int> counts;
    forEach(area, cut, [&](QRgb pixel) { ++counts[pixel]; });
    QRgb best = 0;
    int bestCount = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        // QHash iterates in no fixed order, so a tie goes to the smaller colour value; otherwise
        // the same frame could give different answers from run to run.
        if (it.value() > bestCount || (it.value() == bestCount && it.key() < best)) {
            best = it.key();
            bestCount = it.value();
        }
    }
    return bestCount < 0 ? QColor() : QColor(best);
}

QColor DrawnPixels::farthest(const QRect& area, const QColor& background, const QList<QRect>& cut) const {
    // Starting from the background means an area where nothing stands out returns the background
    // itself, a ratio of 1, and not an invalid colour. The set of seen colours keeps the ratio
    // from being worked out again for each repeated pixel.
    QColor best = background;
    double bestRatio = 1;
    QSet<QRgb> seen;
    forEach(area, cut, [&](QRgb pixel) {
        if (seen.contains(pixel)) {
            return;
        }
        seen.insert(pixel);
        const double ratio = Contrast::ratio(QColor(pixel), background);
        if (ratio > bestRatio) {
            bestRatio = ratio;
            best = QColor(pixel);
        }
    });
    return best;
}

QColor DrawnPixels::drawnAs(const QRect& area, const QColor& color, const QColor& background,
                            const QList<QRect>& cut) const {
    const double dr = color.red() - background.red();
    const double dg = color.green() - background.green();
    const double db = color.blue() - background.blue();
    const double length2 = dr * dr + dg * dg + db * db;
    // The limit is a distance of 48 between the two colours: 27 apart in each channel gives 2187,
    // under 2304, and takes this branch; 28 apart gives 2352 and goes on to the projection.
    if (length2 < kOnBlend * kOnBlend * 4) {
        // Too close to the background to tell its pixels apart: judged on its colour, if it shows.
        bool shows = false;
        forEach(area, cut, [&](QRgb pixel) { shows = shows || near(pixel, color, kUniform + 1); });
        return shows ? color : QColor();
    }
    double bestAlong = 0.5; // a text covered but for its faintest edges is not there to be read
    QColor best;
    forEach(area, cut, [&](QRgb pixel) {
        const double pr = qRed(pixel) - background.red();
        const double pg = qGreen(pixel) - background.green();
        const double pb = qBlue(pixel) - background.blue();
        // Projects the pixel onto the line from background (0) to colour (1). For black on white,
        // a grey of 102 is -153 of -255 in each channel, so it lies at 0.6 and counts as a partly
        // covered edge of a glyph.
        const double along = (pr * dr + pg * dg + pb * db) / length2;
        if (along <= bestAlong) {
            return;
        }
        // Past the full colour, the distance is taken from the colour itself. For grey 100 on
        // white, a pixel of 90 is about 17 away and is accepted, while one of 80 is about 35 away
        // and is not.
        const double t = std::min(along, 1.0);
        const double off = std::hypot(pr - t * dr, pg - t * dg, pb - t * db);
        if (off <= kOnBlend) {
            bestAlong = along;
            best = QColor(pixel);
        }
    });
    return best;
}

// Both areas must lie inside the image, and other must not be empty, since pixels are read and
// clamped without a further check. Only area is masked by cut; the pixels of other are compared as
// they are.
QColor DrawnPixels::markAgainst(const QRect& area, const QList<QRect>& cut, const QRect& other,
                                const QColor& fill) const {
    const auto at = [this](int x, int y) { return image_.pixel(x, y) | 0xff000000u; };
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        // Scales the position, so buttons of different sizes compare like with like: row 10 of 40
        // falls on row 5 of 20. An empty area never enters the loop, so its zero height is never
        // divided by.
        const int oy = other.top() + (y - area.top()) * other.height() / area.height();
        for (int x = area.left(); x <= area.right(); ++x) {
            if (std::any_of(cut.cbegin(), cut.cend(), [&](const QRect& r) { return r.contains(x, y); })) {
                continue;
            }
            const int ox = other.left() + (x - area.left()) * other.width() / area.width();
            const QRgb pixel = at(x, y);
            bool drawnThereToo = false;
            // Looking one pixel around the matching place forgives the shift that this rounding
            // brings; without it, an outline both buttons draw could count as a mark.
            for (int dy = -1; dy <= 1 && !drawnThereToo; ++dy) {
                for (int dx = -1; dx <= 1 && !drawnThereToo; ++dx) {
                    const QPoint near(std::clamp(ox + dx, other.left(), other.right()),
                                      std::clamp(oy + dy, other.top(), other.bottom()));
                    drawnThereToo = at(near.x(), near.y()) == pixel;
                }
            }
            if (!drawnThereToo) {
                ++counts[pixel];
            }
        }
    }
    // The count is per exact colour: an area 200 pixels wide needs 50 pixels of one colour, and a
    // narrow one at least 4. If none reaches it, the fill is returned and the ratio is 1.
    const int speck = std::max(4, area.width() / 4);
    QColor best = fill;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() >= speck && Contrast::ratio(QColor(it.key()), fill) > Contrast::ratio(best, fill)) {
            best = QColor(it.key());
        }
    }
    return best;
}

QList<QRect> DrawnPixels::ring(const QRectF& rect, int inner, int outer) const {
    const QRect out = area(rect.adjusted(-outer, -outer, outer, outer));
    const QRect in = area(rect.adjusted(inner, inner, -inner, -inner));
    // The top and bottom strips take the full width and the side strips only the height between
    // them, so no corner is counted twice. A strip cut away by the image's edge comes out empty
    // and adds nothing.
    return {QRect(out.left(), out.top(), out.width(), in.top() - out.top()),
            QRect(out.left(), in.bottom() + 1, out.width(), out.bottom() - in.bottom()),
            QRect(out.left(), in.top(), in.left() - out.left(), in.height()),
            QRect(in.right() + 1, in.top(), out.right() - in.right(), in.height())};
}

QColor DrawnPixels::commonestOfRing(const QRectF& rect, int inner, int outer) const {
    QHash<QRgb, int> counts;
    QColor best;
    int bestCount = 0;
    for (const QRect& side : ring(rect, inner, outer)) {
        const QColor common = commonest(side);
        if (!common.isValid()) {
            continue;
        }
        // Each side votes for its commonest colour with its whole size, and sides that agree add
        // up: two grey sides of 40 pixels outvote a white top and a black bottom of 48 each.
        const int count = (counts[common.rgb()] += side.width() * side.height());
        if (count > bestCount) {
            bestCount = count;
            best = common;
        }
    }
    return best;
}

DrawnPixels::Pair DrawnPixels::symbol(const QRectF& rect, const QColor& around) const {
    // The pixels inside the shape (the ellipse the square holds), not the square's corners, which
    // show what is behind a round symbol; and those well inside it, where a disc's own colour shows.
    const QRect whole = area(rect);
    QHash<QRgb, int> shape;  // the whole ellipse
    QHash<QRgb, int> within; // clear of its edge, where a disc drawn to its size blends with what is behind
    QHash<QRgb, int> inside; // well inside it
    const QPointF centre = QRectF(whole).center();
    const double rx = whole.width() / 2.0;
    const double ry = whole.height() / 2.0;
    for (int y = whole.top(); y <= whole.bottom(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image_.constScanLine(y));
        for (int x = whole.left(); x <= whole.right(); ++x) {
            // Measured from the pixel's middle: across 10 pixels the first lies at -0.9, so a
            // corner pixel has 0.81 + 0.81 = 1.62 and falls outside the ellipse. The distance
            // stays squared, hence the squared limits below.
            const double dx = (x + 0.5 - centre.x()) / rx;
            const double dy = (y + 0.5 - centre.y()) / ry;
            const double distance = dx * dx + dy * dy;
            const QRgb pixel = line[x] | 0xff000000u;
            if (distance <= 1) {
                ++shape[pixel];
            }
            if (distance <= 0.8 * 0.8) {
                ++within[pixel];
            }
            if (distance <= 0.6 * 0.6) {
                ++inside[pixel];
            }
        }
    }
    const auto commonestOf = [](const QHash<QRgb, int>& counts) {
        const auto best = std::max_element(counts.cbegin(), counts.cend());
        return best == counts.cend() ? QColor() : QColor(best.key());
    };
    const auto farthestOf = [](const QHash<QRgb, int>& counts, const QColor& from) {
        QColor best = from;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
            if (Contrast::ratio(QColor(it.key()), from) > Contrast::ratio(best, from)) {
                best = QColor(it.key());
            }
        }
        return best;
    };
    const QColor backdrop = commonestOf(inside);
    if (backdrop.isValid() && Contrast::ratio(backdrop, around) >= kOwnBackdrop) {
        const bool uniform = std::all_of(inside.keyBegin(), inside.keyEnd(),
                                         [&](QRgb pixel) { return near(pixel, backdrop, kUniform); });
        if (uniform) {
            return {backdrop, around}; // a solid shape: a dot
        }
        return {farthestOf(within, backdrop), backdrop}; // a mark on a disc of its own
    }
    // A mark drawn clear of the edge is judged there (the edge of a plate or disc of the symbol's
    // size, around it, is not the symbol); a ring drawn at the edge, on the whole shape.
    const QColor mark = farthestOf(within, around);
    return {near(mark.rgb(), around, kUniform) ? farthestOf(shape, around) : mark, around};
}

DrawnPixels::Pair DrawnPixels::edge(const QRectF& rect) const {
    // Samples from 2 to 4 units outside the frame, clear of its blended outer pixels, while the
    // edge itself is sought in the outermost 2 units inside. The strongest side speaks for the
    // control, so an underline alone is enough.
    const QColor around = commonestOfRing(rect.adjusted(-2, -2, 2, 2), 0, 2);
    QColor edge = around;
    for (const QRect& side : ring(rect, 2, 0)) {
        const QColor candidate = farthest(side, around);
        if (Contrast::ratio(candidate, around) > Contrast::ratio(edge, around)) {
            edge = candidate;
        }
    }
    return {edge, around};
}

QColor DrawnPixels::focusRing(const QRectF& rect, int inner, int outer, const QImage& unfocused,
                              const QColor& outside, const QColor& inside) const {
    const QRectF grown = rect.adjusted(-outer, -outer, outer, outer);
    // Taken before clipping to the image, so pixels still line up with the unfocused picture when
    // the window cuts the ring off. That picture must start at this corner and have the frame's
    // scale.
    const QPoint origin = QRectF(grown.topLeft() * scale_, grown.size() * scale_).toAlignedRect().topLeft();
    const QImage other = unfocused.convertToFormat(QImage::Format_RGB32);
    QHash<QRgb, int> changed;
    for (const QRect& side : ring(rect, inner, outer)) {
        for (int y = side.top(); y <= side.bottom(); ++y) {
            for (int x = side.left(); x <= side.right(); ++x) {
                const QPoint there(x - origin.x(), y - origin.y());
                const QRgb pixel = image_.pixel(x, y) | 0xff000000u;
                if (other.valid(there) && !near(pixel, QColor(other.pixel(there)), kOnBlend / 3)) {
                    ++changed[pixel];
                }
            }
        }
    }
    const QRect edge = area(rect);
    // For a control of 100 by 30 pixels, one exact colour must cover 130 changed pixels, about
    // half of a one-pixel outline; smaller changes are ignored.
    const int halfWayRound = edge.width() + edge.height();
    const auto seen = [&](const QColor& colour) {
        // The weaker of the two contrasts counts: 5:1 outside but 2:1 inside ranks as 2.
        return std::min(Contrast::ratio(colour, outside), Contrast::ratio(colour, inside));
    };
    QColor best;
    for (auto it = changed.cbegin(); it != changed.cend(); ++it) {
        if (it.value() >= halfWayRound && (!best.isValid() || seen(QColor(it.key())) > seen(best))) {
            best = QColor(it.key());
        }
    }
    return best;
}

void ContrastMeasures::add(const QString& item, const QString& kind, const QColor& foreground,
                           const QColor& background, double minimum, bool moving) {
    if (!foreground.isValid() || !background.isValid()) {
        return;
    }
    list.append(
        {item, kind, foreground, background, Contrast::ratio(foreground, background), minimum, moving});
}

void ContrastMeasures::addText(const DrawnPixels& pixels, const QRect& area, const QString& item,
                               const QString& kind, const QColor& color, const QColor& background,
                               double minimum) {
    const QColor seen = Contrast::over(color, background);
    const QColor drawn = pixels.drawnAs(area, seen, background);
    if (!drawn.isValid()) {
        return; // covered by what is drawn over it (an alert, a sheet)
    }
    // Its strongest pixel, or its colour where a pixel is drawn past it (a darker anti-aliased stem).
    add(item, kind, Contrast::ratio(drawn, background) < Contrast::ratio(seen, background) ? drawn : seen,
        background, minimum);
}

bool isLargeText(const QFont& font) {
    // pixelSize() is -1 for a font set in points, which is then converted at 96 dpi: 18 pt gives
    // 24 pixels, and 14 pt gives 18.67, large only from DemiBold up.
    const double pixels = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * 96.0 / 72.0;
    return pixels >= 24 || (pixels >= 18.66 && font.weight() >= QFont::DemiBold);
}
