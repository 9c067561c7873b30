/*
 * Draws the world map, zooms it and pans it. The view is two values in the state, a centre in
 * world units (the world is 1 wide and 1 high) and a zoom factor; `scale()` turns them into pixels
 * per world unit, and painting, dragging and zooming share it. Location and span setters go
 * through `resetView()`, which drops the user's pan and zoom. Input handlers change centre or
 * zoom, emit `viewChanged()` and request a repaint, and `paint()` then works out the visible world
 * rectangle afresh.
 */
#include "WorldMapItem.h"

#include "WorldOutlines.h"

#include <QPainter>

#include <unicode/region.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
constexpr double earthCircumferenceKm = 40075.017;
constexpr double minZoom = 0.02;
constexpr double maxZoom = 40;
constexpr double keyZoomStep = 1.5;

// Returns 0 for "no code", the same value an outline without a code carries. Upper-casing lets
// "de" find the same region as "DE", which is 276.
quint16 numericCodeOf(const QString& alpha2) {
    if (alpha2.size() != 2) {
        return 0;
    }
    UErrorCode status = U_ZERO_ERROR;
    const icu::Region* region = icu::Region::getInstance(alpha2.toUpper().toLatin1().constData(), status);
    if (U_FAILURE(status) || !region) {
        return 0;
    }
    const int32_t code = region->getNumericCode();
    return code > 0 && code < 65536 ? quint16(code) : 0;
}
} // namespace

WorldMapItem::WorldMapItem(QQuickItem* parent)
    : QQuickPaintedItem(parent)
    , outlines_(WorldOutlines::shipped()) {
    // A Qt Quick item accepts no mouse buttons by default, so dragging depends on this.
    setAcceptedMouseButtons(Qt::LeftButton);
    setFlag(ItemAcceptsInputMethod, false);
    setAntialiasing(true);
}

bool WorldMapItem::isValidLocation(double latitude, double longitude) {
    return std::isfinite(latitude) && std::isfinite(longitude) && std::abs(latitude) <= 90 &&
           std::abs(longitude) <= 180;
}

void WorldMapItem::setLatitude(double latitude) {
    latitude_ = latitude;
    emit locationChanged();
    resetView();
}

void WorldMapItem::setLongitude(double longitude) {
    longitude_ = longitude;
    emit locationChanged();
    resetView();
}

void WorldMapItem::setCountryCode(const QString& code) {
    countryCode_ = code;
    // The lookup runs once here, leaving `paint()` a plain integer comparison per country.
    highlightedCode_ = numericCodeOf(code);
    emit countryCodeChanged();
    update();
}

void WorldMapItem::setSpanKilometres(double kilometres) {
    // Written as a negated comparison so that NaN is turned away along with zero and negative
    // spans.
    if (!(kilometres > 0) || !std::isfinite(kilometres)) {
        return;
    }
    spanKilometres_ = kilometres;
    resetView();
}

void WorldMapItem::resetView() {
    // Without a valid location the view opens on the middle of the world, latitude and longitude
    // 0.
    centre_ = isValidLocation(latitude_, longitude_) ? WorldOutlines::project(latitude_, longitude_)
                                                     : QPointF(0.5, 0.5);
    zoom_ = 1;
    emit viewChanged();
    update();
}

void WorldMapItem::zoomBy(double factor) {
    zoomAbout(factor, QPointF(width() / 2, height() / 2));
}

// Gives pixels per world unit at zoom 1. Mercator stretches distances by 1/cos(latitude), so the
// span is measured against the length of the location's own parallel. At latitude 60 the parallel
// is about 20,037 km, so 1500 km is 0.075 of the world, and a 600 pixel item gets about 8,015
// pixels per unit. The cosine floor of 0.05 prevents a near-zero divisor at the poles, and the cap
// of 1 stops the opening view from exceeding one world width.
double WorldMapItem::baseScale() const {
    const double latitude = isValidLocation(latitude_, longitude_) ? latitude_ : 0.0;
    const double cosine = std::max(std::cos(latitude * std::numbers::pi / 180.0), 0.05);
    const double span = std::min(spanKilometres_ / (earthCircumferenceKm * cosine), 1.0);
    return std::max(width(), 1.0) / span;
}

void WorldMapItem::zoomAbout(double factor, QPointF pixel) {
    const double oldScale = scale();
    // Must be taken with the old scale, before `zoom_` changes. If the clamp below leaves the zoom
    // as it was, the two offsets cancel and x stays put.
    const QPointF under = centre_ + (pixel - QPointF(width() / 2, height() / 2)) / oldScale;
    zoom_ = std::clamp(zoom_ * factor, minZoom, maxZoom);
    // Keep the point under the pixel where it was.
    centre_ = under - (pixel - QPointF(width() / 2, height() / 2)) / scale();
    centre_.setY(std::clamp(centre_.y(), 0.0, 1.0));
    emit viewChanged();
    update();
}

void WorldMapItem::paint(QPainter* painter) {
    painter->fillRect(QRectF(0, 0, width(), height()), seaColor_);
    const WorldOutlines& outlines = *outlines_;
    const double s = scale();
    const QRectF visible(centre_.x() - width() / 2 / s, centre_.y() - height() / 2 / s, width() / s,
                         height() / s);

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->translate(width() / 2, height() / 2);
    painter->scale(s, s);
    painter->translate(-centre_);
    QPen border(borderColor_, 0.75);
    // A cosmetic pen keeps its width in pixels; otherwise the scale of thousands would turn 0.75
    // into most of a world.
    border.setCosmetic(true);
    painter->setPen(border);
    // The world repeats sideways: draw each copy that the view reaches.
    const int firstCopy = int(std::floor(visible.left())) - 1;
    const int lastCopy = int(std::floor(visible.right())) + 1;
    for (int copy = firstCopy; copy <= lastCopy; ++copy) {
        // Moves the view into the copy's coordinates, so the stored bounds can be tested before a
        // path is translated.
        const QRectF inCopy = visible.translated(-copy, 0);
        for (const WorldOutlines::Country& country : outlines.countries()) {
            if (!country.bounds.intersects(inCopy)) {
                continue;
            }
            // The zero check keeps outlines without a code from lighting up when no country is
            // set.
            const bool highlighted = highlightedCode_ != 0 && country.numericCode == highlightedCode_;
            painter->setBrush(highlighted ? highlightColor_ : landColor_);
            painter->drawPath(country.path.translated(copy, 0));
        }
    }
    // Back to item pixels, so the marker keeps its radius of 7 at every zoom.
    painter->restore();

    if (isValidLocation(latitude_, longitude_)) {
        const QPointF world = WorldOutlines::project(latitude_, longitude_);
        QPointF pixel = (world - centre_) * s + QPointF(width() / 2, height() / 2);
        // The copy of the marker nearest the view's centre.
        pixel.rx() -= std::round((pixel.x() - width() / 2) / s) * s;
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(Qt::white, 2));
        painter->setBrush(markerColor_);
        painter->drawEllipse(pixel, 7, 7);
    }
}

void WorldMapItem::mousePressEvent(QMouseEvent* event) {
    dragFrom_ = event->position();
    // The zoom keys reach the item only while it has focus, so a click on the map enables them.
    forceActiveFocus(Qt::MouseFocusReason);
    event->accept();
}

void WorldMapItem::mouseMoveEvent(QMouseEvent* event) {
    const QPointF delta = event->position() - dragFrom_;
    dragFrom_ = event->position();
    centre_ -= delta / scale();
    // Wraps x into 0 to 1, so -0.1 becomes 0.9. The picture is unchanged because the world repeats
    // sideways; y does not repeat and is clamped instead.
    centre_.setX(centre_.x() - std::floor(centre_.x()));
    centre_.setY(std::clamp(centre_.y(), 0.0, 1.0));
    emit viewChanged();
    update();
    event->accept();
}

void WorldMapItem::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
}

void WorldMapItem::wheelEvent(QWheelEvent* event) {
    // Qt reports 120 for one notch of a common wheel. Two notches zoom by 1.25 squared, 1.5625,
    // and finer devices give fractions of a step.
    const double steps = event->angleDelta().y() / 120.0;
    if (steps != 0) {
        zoomAbout(std::pow(1.25, steps), event->position());
    }
    event->accept();
}

void WorldMapItem::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        zoomBy(keyZoomStep);
        break;
    case Qt::Key_Minus:
        zoomBy(1 / keyZoomStep);
        break;
    default:
        QQuickPaintedItem::keyPressEvent(event);
        return;
    }
    event->accept();
}

void WorldMapItem::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    // `baseScale()` follows the width, so a resize changes the scale while centre and zoom stay.
    update();
}
