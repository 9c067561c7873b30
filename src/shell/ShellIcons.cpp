/*
 * Builds small SVG drawings from an image name and renders them with QSvgRenderer, to an image of
 * a requested size or to an icon. body() picks the shapes by exact name, prefix or suffix,
 * document() wraps them in an svg element, and svg() joins the two. An unknown name gives empty
 * data, which the renderer reports as invalid, so the callers end with a transparent image or a
 * null icon. icon() keeps its results for the life of the process and, as it works with QPixmap,
 * belongs on the GUI thread.
 */
#include "ShellIcons.h"

#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

namespace {
// Simple line drawings in a 24 x 24 box, until the shared icon set provides the artwork.
QString wifiArcs(int bars, const QString& colour) {
    QString body;
    // Ordered from the innermost arc outwards, so that a rising strength fills the symbol from the
    // dot up.
    const char* arcs[] = {"M9.5 16.5a3.5 3.5 0 0 1 5 0", "M6.5 13.5a7.8 7.8 0 0 1 11 0",
                          "M3.5 10.5a12 12 0 0 1 17 0"};
    // An arc whose index is below bars is opaque, the others are faint: bars = 2 gives two solid
    // inner arcs and a faint outer one, 0 leaves all three faint.
    for (int i = 0; i < 3; ++i) {
        body += QStringLiteral("<path d='%1' fill='none' stroke='%2' stroke-width='2' stroke-linecap='round' "
                               "opacity='%3'/>")
                    .arg(QLatin1String(arcs[i]), colour, i < bars ? QStringLiteral("1") : QStringLiteral("0.3"));
    }
    return body + QStringLiteral("<circle cx='12' cy='19.5' r='1.6' fill='%1'/>").arg(colour);
}

QString document(const QString& body) {
    return QStringLiteral("<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 24 24' width='24' height='24'>") + body +
           QStringLiteral("</svg>");
}

// The word may stand anywhere in the name, so a suffix such as Insecure can follow it. 0 means
// that no strength word was found.
int strengthBars(const QString& name) {
    if (name.contains(QLatin1String("Excellent"))) return 3;
    if (name.contains(QLatin1String("Good"))) return 2;
    if (name.contains(QLatin1String("Poor"))) return 1;
    return 0;
}

// The first match returns, so the order counts: WifiConnecting and WifiNotConnected have to be
// tested before the general Wifi prefix, which would take them too.
QString body(const QString& name) {
    const QString ink = QStringLiteral("#8a8f98");
    // A template: %1 stays open until a branch fills in the ring's colour.
    const QString orb = QStringLiteral("<circle cx='12' cy='12' r='8.5' fill='none' stroke='%1' stroke-width='2'/>");
    if (name == QLatin1String("tray")) {
        return orb.arg(QStringLiteral("#2f7de1")) + QStringLiteral("<circle cx='12' cy='12' r='3' fill='#2f7de1'/>");
    }
    if (name == QLatin1String("DeviceNotConnected")) {
        return orb.arg(ink) + QStringLiteral("<path d='M7 17 17 7' stroke='%1' stroke-width='2'/>").arg(ink);
    }
    if (name == QLatin1String("DeviceError")) {
        return orb.arg(QStringLiteral("#e5484d")) +
               QStringLiteral("<path d='M12 7v6' stroke='#e5484d' stroke-width='2'/><circle cx='12' cy='16.5' r='1.3' "
                              "fill='#e5484d'/>");
    }
    if (name.startsWith(QLatin1String("InitializingDevice"))) {
        // The frame number is the name's last character: a final 3 gives a dot of radius 4.
        // Without a digit there toInt() yields 0, and the radius is 1.
        const int step = name.right(1).toInt();
        return orb.arg(ink) + QStringLiteral("<circle cx='12' cy='12' r='%1' fill='%2'/>").arg(step + 1).arg(ink);
    }
    if (name.startsWith(QLatin1String("WifiConnecting"))) {
        // The final digit is the number of solid arcs in this frame; a name without one shows them
        // all faint.
        return wifiArcs(name.right(1).toInt(), QStringLiteral("#2f7de1"));
    }
    if (name == QLatin1String("WifiNotConnected")) {
        return wifiArcs(0, ink) + QStringLiteral("<path d='M4 4 20 20' stroke='#e5484d' stroke-width='2'/>");
    }
    if (name.startsWith(QLatin1String("Wifi"))) {
        // At least one arc is solid, even when the name holds no strength word. Blue marks the
        // connected network, grey the others.
        QString drawing = wifiArcs(std::max(1, strengthBars(name)), name.startsWith(QLatin1String("WifiConnected"))
                                                                        ? QStringLiteral("#2f7de1")
                                                                        : ink);
        // The Insecure suffix is tested first, so it adds the orange stroke to WifiBars names as
        // well. Of the remaining names, those starting with WifiBars get no badge and the others
        // get the small grey box.
        if (name.endsWith(QLatin1String("Insecure"))) {
            drawing += QStringLiteral("<path d='M18 3v5' stroke='#f5a524' stroke-width='2'/>");
        } else if (!name.startsWith(QLatin1String("WifiBars"))) {
            drawing += QStringLiteral("<rect x='17' y='3' width='5' height='4' rx='1' fill='%1'/>").arg(ink);
        }
        return drawing;
    }
    if (name == QLatin1String("wiredConnection") || name == QLatin1String("wiredNotConnected")) {
        const QString colour = name == QLatin1String("wiredConnection") ? QStringLiteral("#2f7de1") : ink;
        // Both shapes use %1, and a single arg() call replaces every occurrence of it.
        return QStringLiteral("<rect x='6' y='4' width='12' height='10' rx='2' fill='none' stroke='%1' stroke-width='2'/>"
                              "<path d='M12 14v6M9 8v2M12 8v2M15 8v2' stroke='%1' stroke-width='2'/>")
            .arg(colour);
    }
    if (name == QLatin1String("haverel")) {
        return QStringLiteral("<path d='M12 3 20 7v5c0 5-4 8-8 9-4-1-8-4-8-9V7z' fill='none' stroke='white' "
                              "stroke-width='2'/>");
    }
    if (name == QLatin1String("HeaderLogoText")) {
        return QStringLiteral("<circle cx='5' cy='12' r='4' fill='#2f7de1'/><text x='11' y='16' font-size='11' "
                              "font-family='sans-serif' font-weight='bold' fill='#2f7de1'>Yorv</text>");
    }
    if (name == QLatin1String("hand.raised.circle.fill")) {
        return QStringLiteral("<circle cx='12' cy='12' r='11' fill='#e5484d'/><path d='M8 13V8m2.5 4V6.5M13 12V6.5M15.5 "
                              "12V8M8 13c0 4 2 6 4.5 6S17 17 17 13v-2' fill='none' stroke='white' stroke-width='1.6' "
                              "stroke-linecap='round'/>");
    }
    if (name == QLatin1String("exclamationmark.circle.fill")) {
        return QStringLiteral("<circle cx='12' cy='12' r='11' fill='#e5484d'/><path d='M12 6v8' stroke='white' "
                              "stroke-width='2.4' stroke-linecap='round'/><circle cx='12' cy='17.5' r='1.5' fill='white'/>");
    }
    if (name == QLatin1String("exclamationmark")) {
        return QStringLiteral("<path d='M12 4v11' stroke='white' stroke-width='3' stroke-linecap='round'/><circle cx='12' "
                              "cy='20' r='2' fill='white'/>");
    }
    if (name == QLatin1String("network.slash") || name == QLatin1String("icloud.slash") ||
        name.startsWith(QLatin1String("key.radiowaves"))) {
        // The key prefix selects the key, the other names the globe. The slash is added afterwards
        // by suffix, over either drawing.
        QString drawing = name.startsWith(QLatin1String("key"))
                              ? QStringLiteral("<circle cx='8' cy='12' r='4' fill='none' stroke='white' stroke-width='2'/>"
                                               "<path d='M12 12h9M18 12v3' stroke='white' stroke-width='2'/>")
                              : QStringLiteral("<circle cx='12' cy='12' r='8' fill='none' stroke='white' stroke-width='2'/>"
                                               "<path d='M4 12h16M12 4c3 3 3 13 0 16M12 4c-3 3-3 13 0 16' fill='none' "
                                               "stroke='white' stroke-width='1.5'/>");
        if (name.endsWith(QLatin1String("slash"))) {
            drawing += QStringLiteral("<path d='M3 3 21 21' stroke='white' stroke-width='2.4'/>");
        }
        return drawing;
    }
    // The null string tells svg() that the name is unknown.
    return {};
}
} // namespace

QByteArray ShellIcons::svg(const QString& name) {
    const QString drawing = body(name);
    // Tested before wrapping: document() would turn an empty drawing into a valid but blank SVG,
    // and callers could no longer tell that the name is unknown.
    return drawing.isEmpty() ? QByteArray() : document(drawing).toUtf8();
}

QImage ShellIcons::image(const QString& name, const QSize& size, const QColor& tint) {
    QImage result(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has uninitialised pixels, and the drawing covers only some of them.
    result.fill(Qt::transparent);
    QSvgRenderer renderer(svg(name));
    if (!renderer.isValid()) {
        return result;
    }
    QPainter painter(&result);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    if (tint.isValid()) {
        // SourceIn keeps the painted alpha and replaces the colour: every painted pixel takes the
        // tint whatever its own colour was, faint arcs stay faint and the background stays
        // transparent.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(result.rect(), tint);
    }
    return result;
}

QIcon ShellIcons::icon(const QString& name) {
    static QHash<QString, QIcon> cache;
    const auto found = cache.constFind(name);
    if (found != cache.constEnd()) {
        return *found;
    }
    QIcon result;
    QSvgRenderer renderer(svg(name));
    if (renderer.isValid()) {
        // QIcon chooses among these pixmaps by the requested size and does not enlarge them, so 52
        // pixels is the most this icon yields.
        for (const int side : {16, 26, 52}) {
            QPixmap pixmap(side, side);
            pixmap.fill(Qt::transparent);
            QPainter painter(&pixmap);
            renderer.render(&painter);
            // The painter has to let go of the pixmap before the icon takes its copy.
            painter.end();
            result.addPixmap(pixmap);
        }
    }
    // Null icons are stored too, so an unknown name is looked up in body() only once.
    cache.insert(name, result);
    return result;
}
