/*
 * Loads the SVG drawings from the resources once, in the constructor, and turns a name, size and
 * tint into pixels on request. Each name maps to an Entry: a canvas and the layers drawn on it in
 * order. image() renders through drawLayers() into a cached QImage, paint() uses the same
 * drawLayers() on the caller's painter, and icon() hands out a QIcon whose engine comes back to
 * image() later. The non-recursive mutex_ guards the maps and caches, so code that holds it must
 * not call a public method that locks it again.
 */
#include "IconLibrary.h"

#include "DebugManager.h"
#include "SvgIconEngine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>

#include <algorithm>

namespace {
const QString resourceFolder = QStringLiteral(":/qt/qml/Yorv/icons/svg/");
const QString productBlue = QStringLiteral("#1f6fd1");
// A filled symbol whose mark (drawn white) is cut out of it, marked so on its root.
constexpr char kKnockout[] = "class=\"knockout\"";
// The cache limit in bytes, the same unit as the cost image() gives each entry: a 64 x 64 image
// costs 16,384, so 1024 of them fit.
constexpr qsizetype imageCacheBytes = 16 * 1024 * 1024;

// An invalid colour becomes an empty string, which the drawing code and the cache keys take as "no
// tint". HexRgb leaves out the alpha, so tints that differ only in alpha share a key.
QString colourName(const QColor& colour) {
    return colour.isValid() ? colour.name(QColor::HexRgb) : QString();
}

// The drawing's root tag ("<svg ...>"), read without parsing the drawing.
QString rootTag(const QByteArray& text) {
    const qsizetype start = text.indexOf("<svg");
    const qsizetype end = start < 0 ? -1 : text.indexOf('>', start);
    return end < 0 ? QString() : QString::fromUtf8(text.mid(start, end - start + 1));
}

// The canvas of a drawing: its root's viewBox, else what the SVG renderer makes of it.
QSizeF canvasOf(const QString& root, const QByteArray& text) {
    // Captures the third and fourth viewBox numbers: "0 0 24 24" gives 24 x 24.
    static const QRegularExpression viewBox(
        QStringLiteral("\\sviewBox=\"\\s*[-\\d.]+[\\s,]+[-\\d.]+[\\s,]+([\\d.]+)[\\s,]+([\\d.]+)\\s*\""));
    const auto match = viewBox.match(root);
    bool wide = false;
    bool high = false;
    const QSizeF size = match.hasMatch()
                            ? QSizeF(match.captured(1).toDouble(&wide), match.captured(2).toDouble(&high))
                            : QSizeF();
    // The pattern also lets through text such as "1.2.3", so both conversions must succeed. Only
    // when they fail, or a side is zero, is the whole drawing parsed for its size.
    return wide && high && !size.isEmpty() ? size : QSvgRenderer(text).viewBoxF().size();
}
} // namespace

IconLibrary& IconLibrary::shared() {
    static IconLibrary library;
    return library;
}

QString IconLibrary::fallbackName() {
    return QStringLiteral("fallback");
}

IconLibrary::IconLibrary()
    : images_(imageCacheBytes) {
    addDrawings();
    addWifiRowImages();
}

void IconLibrary::addDrawings() {
    const QStringList files = QDir(resourceFolder).entryList({QStringLiteral("*.svg")}, QDir::Files);
    // The leading white space keeps attributes that merely end in "color", such as "stop-color",
    // from matching.
    static const QRegularExpression rootColour(QStringLiteral("\\scolor=\"([^\"]+)\""));
    for (const QString& fileName : files) {
        const QString file = fileName.chopped(4);
        QFile source(resourceFolder + fileName);
        // A drawing that cannot be opened gets no entry, so its name is treated like any unknown
        // one.
        if (!source.open(QIODevice::ReadOnly)) {
            continue;
        }
        const QByteArray text = source.readAll();
        const QString root = rootTag(text);
        const auto match = rootColour.match(root);
        sources_.insert(file, text);
        defaultColours_.insert(file, match.hasMatch() ? match.captured(1) : QStringLiteral("#000000"));
        const QSizeF canvas = canvasOf(root, text);
        // One layer over the whole canvas with no fixed colour, so the caller's tint reaches it.
        entries_.insert(file, Entry{canvas, {Layer{file, QRectF(QPointF(), canvas), {}}}});
    }
    // One clipboard drawing serves both names.
    if (entries_.contains(QStringLiteral("clipboard"))) {
        entries_.insert(QStringLiteral("pencil.and.list.clipboard"),
                        entries_.value(QStringLiteral("clipboard")));
    }
    if (!entries_.contains(fallbackName())) {
        Log::error(QStringLiteral("The icon resources are missing"));
        entries_.insert(fallbackName(), Entry{QSizeF(24, 24), {}});
    }
}

// Registers four names for each kind and band, 48 in all, such as "WifiKnownGoodStrength" and
// "WifiKnownGoodStrengthInsecureInASquare". Layers hold only drawing names, which drawing() looks
// up when the icon is rendered.
void IconLibrary::addWifiRowImages() {
    // Bars on the left of a 44 x 24 canvas, the lock of a secured network on the right.
    const QStringList bands = {QStringLiteral("Excellent"), QStringLiteral("Good"), QStringLiteral("Poor"),
                               QStringLiteral("Terrible")};
    const QStringList kinds = {QStringLiteral("Connected"), QStringLiteral("Known"),
                               QStringLiteral("Available")};
    for (const QString& kind : kinds) {
        // Empty for the other kinds, which leaves their bars and lock to the caller's tint. The
        // fixed blue wins over a tint in drawLayers().
        const QString colour = kind == QStringLiteral("Connected") ? productBlue : QString();
        for (const QString& band : bands) {
            const Layer bars{QStringLiteral("WifiBars%1Strength").arg(band), QRectF(0, 0, 24, 24), colour};
            const Layer lock{QStringLiteral("lock"), QRectF(27, 5, 16, 16), colour};
            const QString name = QStringLiteral("Wifi") + kind + band + QStringLiteral("Strength");
            entries_.insert(name, Entry{QSizeF(44, 24), {bars, lock}});
            entries_.insert(name + QStringLiteral("Insecure"), Entry{QSizeF(44, 24), {bars}});
            // For a square box (a tray host's menu row): the bars at full size, a smaller lock in
            // their empty lower right corner.
            const Layer cornerLock{QStringLiteral("lock"), QRectF(15, 13, 10, 10), colour};
            entries_.insert(name + squareSuffix(), Entry{QSizeF(24, 24), {bars, cornerLock}});
            entries_.insert(name + QStringLiteral("Insecure") + squareSuffix(),
                            Entry{QSizeF(24, 24), {bars}});
        }
    }
}

bool IconLibrary::contains(const QString& name) const {
    QMutexLocker lock(&mutex_);
    return entries_.contains(name);
}

QStringList IconLibrary::names() const {
    QMutexLocker lock(&mutex_);
    QStringList result = entries_.keys();
    // QHash returns its keys in no defined order.
    std::sort(result.begin(), result.end());
    return result;
}

// The returned reference stays valid because entries_ is filled only during construction. The
// caller must hold mutex_, since an unknown name is added to reportedUnknown_.
const IconLibrary::Entry& IconLibrary::entry(const QString& name) {
    const auto found = entries_.constFind(name);
    if (found != entries_.constEnd()) {
        return *found;
    }
    if (!reportedUnknown_.contains(name)) {
        reportedUnknown_.insert(name);
        Log::warning(QStringLiteral("No icon named \"%1\"; showing the fallback icon").arg(name));
    }
    return *entries_.constFind(fallbackName());
}

// Looks the name up itself instead of through entry(), so asking for a size logs nothing.
QSizeF IconLibrary::naturalSize(const QString& name) const {
    QMutexLocker lock(&mutex_);
    const auto found = entries_.constFind(name);
    return (found != entries_.constEnd() ? found : entries_.constFind(fallbackName()))->canvas;
}

QByteArray IconLibrary::drawing(const QString& file, const QString& colour) {
    QByteArray text = sources_.value(file);
    const QString fill = colour.isEmpty() ? defaultColours_.value(file) : colour;
    // Works on a copy of the text, so sources_ keeps its "currentColor" for the next tint.
    return text.replace("currentColor", fill.toUtf8());
}

QImage IconLibrary::image(const QString& name, const QSize& size, const QColor& tint) {
    QMutexLocker lock(&mutex_);
    const Entry& icon = entry(name);
    QSizeF target = icon.canvas;
    // A 44 x 24 canvas fitted into 100 x 100 becomes 100 x 54.5, rounded below to 100 x 55. With
    // only a width of 88 the factor is 2, giving 88 x 48.
    if (size.width() > 0 && size.height() > 0) {
        target = icon.canvas.scaled(QSizeF(size), Qt::KeepAspectRatio);
    } else if (size.width() > 0) {
        target = icon.canvas * (size.width() / icon.canvas.width());
    } else if (size.height() > 0) {
        target = icon.canvas * (size.height() / icon.canvas.height());
    }
    // At least one pixel each way, as a very wide or tall canvas could round to 0 and give a null
    // image.
    const QSize pixels(std::max(1, qRound(target.width())), std::max(1, qRound(target.height())));
    const QString tintName = colourName(tint);
    // Keyed by the final pixel size, not the requested one, so requests that come to the same size
    // share one image.
    const QString key =
        QStringLiteral("%1|%2x%3|%4").arg(name).arg(pixels.width()).arg(pixels.height()).arg(tintName);
    if (const QImage* cached = images_.object(key)) {
        // Copied while the lock is held, because a later insert may evict the cached object.
        return *cached;
    }

    QImage result(pixels, QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::Antialiasing);
    drawLayers(&painter, QRectF(QPointF(), QSizeF(pixels)), icon, tintName);
    painter.end();
    // The cache owns the new QImage and deletes it at once if its cost exceeds the whole limit.
    // That is why result is returned rather than the cached pointer.
    images_.insert(key, new QImage(result), static_cast<qsizetype>(result.sizeInBytes()));
    return result;
}

void IconLibrary::drawLayers(QPainter* painter, const QRectF& target, const Entry& icon,
                             const QString& tint) {
    // Scales canvas units to the target. At 88 x 48 a Wi-Fi row has a factor of 2, so its lock at
    // (27, 5) sized 16 x 16 lands at (54, 10) sized 32 x 32.
    const qreal sx = target.width() / icon.canvas.width();
    const qreal sy = target.height() / icon.canvas.height();
    for (const Layer& layer : icon.layers) {
        const QRectF& r = layer.rect;
        const QRectF box(target.x() + r.x() * sx, target.y() + r.y() * sy, r.width() * sx, r.height() * sy);
        const QByteArray drawn = drawing(layer.file, layer.colour.isEmpty() ? tint : layer.colour);
        if (!rootTag(drawn).contains(QLatin1String(kKnockout))) {
            QSvgRenderer(drawn).render(painter, box);
            continue;
        }
        // A filled symbol's mark (drawn white) is cut out of it: it shows what the symbol sits on,
        // so it stays seen whatever the tint, white included.
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        // Sized in device pixels so the cut-out stays sharp: a 16 x 16 box at ratio 2 gets a 32 x
        // 32 image, drawn back into the same box. The separate image also keeps the erasing below
        // away from what the painter already holds.
        QImage layerImage((box.size() * ratio).toSize().expandedTo(QSize(1, 1)),
                          QImage::Format_ARGB32_Premultiplied);
        layerImage.fill(Qt::transparent);
        QPainter layerPainter(&layerImage);
        layerPainter.setRenderHint(QPainter::Antialiasing);
        const QRectF whole(QPointF(), QSizeF(layerImage.size()));
        QSvgRenderer(drawn).render(&layerPainter, whole);
        layerPainter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
        // With "none" for currentColor the tinted shapes draw nothing and only parts with their
        // own colour remain. DestinationOut then erases by their opacity, whatever that colour is.
        QSvgRenderer(sources_.value(layer.file).replace("currentColor", "none")).render(&layerPainter, whole);
        layerPainter.end();
        painter->drawImage(box, layerImage);
    }
}

void IconLibrary::paint(QPainter* painter, const QRectF& target, const QString& name, const QColor& tint) {
    QMutexLocker lock(&mutex_);
    const Entry& icon = entry(name);
    const QSizeF fitted = icon.canvas.scaled(target.size(), Qt::KeepAspectRatio);
    // Centres the fitted icon: a 44 x 24 canvas in a 24 x 24 target is about 13.1 high and starts
    // about 5.5 down.
    const QRectF box(target.x() + (target.width() - fitted.width()) / 2,
                     target.y() + (target.height() - fitted.height()) / 2, fitted.width(), fitted.height());
    drawLayers(painter, box, icon, colourName(tint));
}

QIcon IconLibrary::icon(const QString& name, const QColor& tint) {
    QMutexLocker lock(&mutex_);
    const QString key = name + QLatin1Char('|') + colourName(tint);
    const auto found = icons_.constFind(key);
    if (found != icons_.constEnd()) {
        return *found;
    }
    if (!entries_.contains(name)) {
        entry(name); // logs it once
    }
    const QString shown = entries_.contains(name) ? name : fallbackName();
    // QIcon takes ownership of the engine. Its constructor only stores the name and tint; calling
    // back into the library there would deadlock on mutex_.
    QIcon created(new SvgIconEngine(shown, tint));
    icons_.insert(key, created);
    return created;
}
