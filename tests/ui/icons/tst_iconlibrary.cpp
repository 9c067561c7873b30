/*
 * Checks the icon library from its names down to an Image element in QML. The names the program
 * uses, literal and computed, each have to give a drawing of their own; further tests cover sizes,
 * tints, QIcon, painting and the image provider's ids. Small pixel helpers judge the pictures by
 * opacity and colour, so no saved pictures are needed. The tests share one IconLibrary and one log
 * file, and the fallback test relies on its made-up name not having been logged before it runs.
 */
#include "ComputerType.h"
#include "Connection.h"
#include "DebugManager.h"
#include "IconImageProvider.h"
#include "IconLibrary.h"
#include "UiEngine.h"
#include "WifiNetwork.h"

#include "TestEnvironment.h"

#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QQmlProperty>
#include <QQuickItem>
#include <QSvgRenderer>

// A statically linked QML plugin has to be referenced by the program, or the linker may leave it
// out.
Q_IMPORT_QML_PLUGIN(YorvPlugin)

namespace {
// Every image and symbol name that the app's code and screens ask for by a literal.
const QStringList literalNames = {
    // tray and status
    "DeviceNotConnected", "DeviceError", "tray", "WifiConnecting1", "WifiConnecting2", "WifiConnecting3",
    "InitializingDevice1", "InitializingDevice2", "InitializingDevice3", "WifiNotConnected",
    "wiredNotConnected", "wiredConnection", "WifiBarsExcellentStrength", "WifiBarsGoodStrength",
    "WifiBarsPoorStrength", "WifiBarsTerribleStrength",
    // artwork and assets
    "haverel", "haverelConnected", "haverelDisabled", "haverelNotConnected", "circlecheckgreen", "HeaderLogo",
    "HeaderLogoText", "wifi", "gear", "gateway", "gateway-nowifi",
    // symbols of the menu, the kit, the onboarding and the settings
    "icloud.slash", "key.radiowaves.forward", "key.radiowaves.forward.slash", "network.slash",
    "exclamationmark", "hand.raised.circle.fill", "exclamationmark.circle.fill", "xmark",
    "pencil.and.list.clipboard", "clipboard", "x.circle.fill", "chevron.left", "envelope",
    "envelope.badge.shield.half.filled", "checkmark.circle.fill", "laptopcomputer", "info.circle", "wrench",
    "magnifyingglass", "clock.arrow.circlepath", "key", "checkmark.circle", "arrow.counterclockwise",
    "network", "arrow.up.doc", "clock", "x.circle", "arrow.triangle.2.circlepath", "arrow.3.trianglepath",
    "trash", "arrow.down.doc", "square.dotted", "shield.fill", "square.on.square", "wifi.slash"};

// The names that the models compute: every Wi-Fi row and uplink image and every computer symbol.
QStringList computedNames() {
    // The names are asked from the models themselves, so a name that a model starts to compute for
    // these inputs is tested without editing a list.
    QStringList names;
    for (const qint64 level : {90, 55, 40, 10}) {
        for (const bool secured : {true, false}) {
            const AccessPoint point{SignalStrength::fromLevel(level), QStringLiteral("Net"), secured};
            const WifiNetwork available{QStringLiteral("Net"), std::nullopt, QList<AccessPoint>{point},
                                        std::nullopt};
            // The same network goes through three stages, each copied from the one before:
            // available, then known once it has an id, then connected once it has an access point.
            // The order matters, as connected must inherit the id.
            WifiNetwork known = available;
            known.id = 3;
            WifiNetwork connected = known;
            connected.connectedAccessPoint = point;
            names << available.statusIconName() << known.statusIconName() << connected.statusIconName();
            Connection connection;
            connection.wifi = WirelessConnection{connected, {}};
            names << connection.statusImageName(true) << wirelessStatusImageName(connection.wifi);
        }
    }
    // A network with all its optional fields empty, a case the loop above never produces.
    names << WifiNetwork{QStringLiteral("Net"), std::nullopt, std::nullopt, std::nullopt}.statusIconName();
    // Covers a connection with only a cable, then one with neither cable nor Wi-Fi, the latter
    // with the flag both ways.
    Connection wired;
    wired.ethernet = WiredConnection{};
    names << wired.statusImageName(true) << Connection{}.statusImageName(true)
          << Connection{}.statusImageName(false);
    // The types are listed by hand, so a new ComputerType is tested only once it is added here.
    for (const ComputerType type : {ComputerType::laptop, ComputerType::desktop, ComputerType::macMini,
                                    ComputerType::macPro, ComputerType::iPad, ComputerType::iPhone}) {
        names << symbolName(type);
    }
    // Different inputs can lead to the same name. This thins out the computed names only; one that
    // also stands in literalNames still gets a second row.
    names.removeDuplicates();
    return names;
}

// Counts pixels with an alpha above 50 of 255, so the faint fringe of antialiasing does not make a
// nearly empty picture look drawn.
int visiblePixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            count += qAlpha(image.pixel(x, y)) > 50 ? 1 : 0;
        }
    }
    return count;
}

// The strongest opacity in the picture, 0 when it is fully clear. It measures fading without
// depending on the shape drawn.
int maxAlpha(const QImage& image) {
    int most = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            most = std::max(most, qAlpha(image.pixel(x, y)));
        }
    }
    return most;
}

// The clear pixels well inside a round symbol's disc (where its mark is cut out).
int holesInDisc(const QImage& image) {
    const QPointF centre(image.width() / 2.0, image.height() / 2.0);
    // The circle stays well within the rim: at 48 px its radius is 16.8 around (24, 24), so the
    // clear corners outside the symbol are not counted as holes.
    const double radius = image.width() * 0.35;
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Half a pixel is added to measure from the pixel's centre, which keeps the circle
            // symmetrical in the image.
            const QPointF offset = QPointF(x + 0.5, y + 0.5) - centre;
            const bool inside = offset.x() * offset.x() + offset.y() * offset.y() < radius * radius;
            count += inside && qAlpha(image.pixel(x, y)) < 20 ? 1 : 0;
        }
    }
    return count;
}

// Whether every clearly drawn pixel has the given colour, within a little antialiasing.
bool allDrawnIn(const QImage& image, const QColor& colour) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // Partly transparent pixels are skipped, since their stored colour is rounded. A
            // picture without a single opaque pixel therefore passes, so this shows which colour
            // is used, not that something is drawn.
            if (pixel.alpha() == 255 &&
                (qAbs(pixel.red() - colour.red()) > 8 || qAbs(pixel.green() - colour.green()) > 8 ||
                 qAbs(pixel.blue() - colour.blue()) > 8)) {
                return false;
            }
        }
    }
    return true;
}

// The counterpart of allDrawnIn with the same margin of 8 per channel: one opaque pixel of the
// colour is enough, and a picture with no opaque pixel gives false.
bool hasPixelNear(const QImage& image, const QColor& colour) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.alpha() == 255 && qAbs(pixel.red() - colour.red()) <= 8 &&
                qAbs(pixel.green() - colour.green()) <= 8 && qAbs(pixel.blue() - colour.blue()) <= 8) {
                return true;
            }
        }
    }
    return false;
}

// Counts occurrences of the text in the whole log as it is on disk now. An unreadable log gives
// -1, which equals neither the 0 nor the 1 the caller expects, so it fails the test instead of
// passing for "not logged".
int logCount(const QString& text) {
    QFile log(DebugManager::shared().file());
    if (!log.open(QIODevice::ReadOnly)) {
        return -1;
    }
    return int(QString::fromUtf8(log.readAll()).count(text));
}
} // namespace

// Qt Test runs each private slot as a test; a slot ending in _data supplies the rows for the slot
// of the same name.
class TestIconLibrary : public QObject {
    Q_OBJECT

private slots:
    void everyNameInUseHasItsOwnDrawing_data() {
        QTest::addColumn<QString>("name");
        // One row per name, so a missing drawing is reported by name and the remaining names are
        // still tested.
        for (const QString& name : literalNames + computedNames()) {
            QTest::newRow(qPrintable(name)) << name;
        }
    }
    void everyNameInUseHasItsOwnDrawing() {
        QFETCH(QString, name);
        auto& library = IconLibrary::shared();
        QVERIFY(library.contains(name));
        const QImage image = library.image(name, QSize(48, 48));
        // Rules out a drawing that exists but renders blank or nearly so.
        QVERIFY(visiblePixels(image) > 20);
        // The aspect ratio is kept, so the picture can be smaller than 48x48; the fallback is
        // requested at the size that really came out.
        QVERIFY(image != library.image(IconLibrary::fallbackName(), image.size()));
    }

    void unknownNameGivesTheFallbackAndLogsOnce() {
        auto& library = IconLibrary::shared();
        const QString line = QStringLiteral("No icon named \"no.such.symbol\"");
        // Has to come before the first request for the name, to show that the single line counted
        // at the end was written by this test.
        QCOMPARE(logCount(line), 0);
        QVERIFY(!library.contains(QStringLiteral("no.such.symbol")));
        const QImage shown = library.image(QStringLiteral("no.such.symbol"), QSize(32, 32));
        QCOMPARE(shown, library.image(IconLibrary::fallbackName(), QSize(32, 32)));
        const QIcon icon = library.icon(QStringLiteral("no.such.symbol"));
        QVERIFY(!icon.isNull());
        // Images of different pixel formats do not compare equal, so the pixmap's image is first
        // brought to the premultiplied format.
        QCOMPARE(icon.pixmap(32).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied), shown);
        // Another size of the same unknown name: the log line must come once per name, not once
        // per size or per call.
        library.image(QStringLiteral("no.such.symbol"), QSize(16, 16));
        QCOMPARE(logCount(line), 1);
    }

    void sizesKeepTheAspectRatio_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("requested");
        QTest::addColumn<QSize>("expected");
        // An invalid QSize asks for the natural size, here the 24x24 canvas.
        QTest::newRow("symbol natural") << "wifi" << QSize() << QSize(24, 24);
        QTest::newRow("symbol large") << "wifi" << QSize(256, 256) << QSize(256, 256);
        // The largest square that fits a 40x20 box has a side of 20.
        QTest::newRow("symbol in a wide box") << "gear" << QSize(40, 20) << QSize(20, 20);
        // A width of 0 leaves that side free, so the height of 26 alone sets the scale.
        QTest::newRow("wifi row by height") << "WifiKnownGoodStrength" << QSize(0, 26) << QSize(48, 26);
        QTest::newRow("artwork natural") << "gateway" << QSize() << QSize(200, 160);
        // A side of -1 is free as well: 100 is half the natural width of 200, so the height
        // becomes half of 160, which is 80.
        QTest::newRow("artwork by width") << "gateway-nowifi" << QSize(100, -1) << QSize(100, 80);
        QTest::newRow("tiny") << "tray" << QSize(1, 1) << QSize(1, 1);
    }
    void sizesKeepTheAspectRatio() {
        QFETCH(QString, name);
        QFETCH(QSize, requested);
        QFETCH(QSize, expected);
        QCOMPARE(IconLibrary::shared().image(name, requested).size(), expected);
    }

    // The canvas read from each drawing's root tag is the one the SVG renderer finds.
    void naturalSizeIsTheDrawingsViewBox() {
        const QString folder = QStringLiteral(":/qt/qml/Yorv/icons/svg/");
        const QStringList files = QDir(folder).entryList({QStringLiteral("*.svg")}, QDir::Files);
        // A wrong folder would give an empty list and the loop below would check nothing, so a
        // minimum number of files is required first.
        QVERIFY(files.size() > 10);
        for (const QString& file : files) {
            const QSizeF expected = QSvgRenderer(folder + file).viewBoxF().size();
            // Cuts the four characters of ".svg" and leaves other dots alone: "wifi.slash.svg"
            // becomes "wifi.slash".
            QCOMPARE(IconLibrary::shared().naturalSize(file.chopped(4)), expected);
        }
    }

    void tintColoursOnlyTheMonochromeParts() {
        // Two helpers prove opposite things here: allDrawnIn that the tint reached every opaque
        // pixel, hasPixelNear, when negated, that a drawing kept its own colours.
        auto& library = IconLibrary::shared();
        const QColor red(Qt::red);
        // A symbol takes the tint everywhere.
        QVERIFY(allDrawnIn(library.image(QStringLiteral("DeviceError"), QSize(48, 48), red), red));
        // Called without a tint, a plain symbol comes out black.
        QVERIFY(allDrawnIn(library.image(QStringLiteral("wifi"), QSize(48, 48)), Qt::black));
        // A filled symbol's mark is cut out of its disc, so it is seen whatever the tint, white
        // included; without a tint the badge is its own green.
        for (const char* name : {"circlecheckgreen", "x.circle.fill", "exclamationmark.circle.fill",
                                 "hand.raised.circle.fill", "checkmark.circle.fill"}) {
            for (const QColor& tint : {red, QColor(Qt::white)}) {
                const QImage badge = library.image(QString::fromLatin1(name), QSize(48, 48), tint);
                // Both conditions are needed: the tint must show on the disc, and more than 20
                // clear pixels within it must form the mark. The name is passed along to tell
                // which symbol failed.
                QVERIFY2(hasPixelNear(badge, tint) && holesInDisc(badge) > 20, name);
            }
        }
        // Black is what an untinted symbol is drawn in, so finding none shows that the badge has
        // colours of its own.
        QVERIFY(!hasPixelNear(library.image(QStringLiteral("circlecheckgreen"), QSize(48, 48)), Qt::black));
        // The connected Wi-Fi row keeps its blue; the others follow the tint.
        QVERIFY(!hasPixelNear(library.image(QStringLiteral("WifiConnectedGoodStrength"), QSize(0, 48), red),
                              red));
        QVERIFY(allDrawnIn(library.image(QStringLiteral("WifiKnownGoodStrength"), QSize(0, 48), red), red));
        // A secured network shows a lock beside the bars; an open one does not.
        QVERIFY(
            visiblePixels(library.image(QStringLiteral("WifiAvailablePoorStrength"), QSize(0, 48))) >
            visiblePixels(library.image(QStringLiteral("WifiAvailablePoorStrengthInsecure"), QSize(0, 48))));
    }

    void iconRendersAtAnySizeAndFadesWhenDisabled() {
        const QIcon icon = IconLibrary::shared().icon(QStringLiteral("tray"), Qt::white);
        for (const int side : {16, 22, 64}) {
            // Three sizes from a single QIcon, to show that it renders what is asked for and is
            // not tied to one stored size.
            QCOMPARE(icon.pixmap(side).size(), QSize(side, side));
        }
        const QImage normal = icon.pixmap(32).toImage();
        const QImage disabled = icon.pixmap(QSize(32, 32), QIcon::Disabled).toImage();
        QCOMPARE(maxAlpha(normal), 255);
        // The limits allow 91 to 109. An opacity of 40% gives 0.4 * 255 = 102, near the middle,
        // while an unfaded icon would stay at 255.
        QVERIFY(maxAlpha(disabled) > 90 && maxAlpha(disabled) < 110);
        QVERIFY(icon.availableSizes().contains(QSize(22, 22)));
    }

    void paintFitsAndCentresInTheTarget() {
        auto& library = IconLibrary::shared();
        QImage canvas(40, 24, QImage::Format_ARGB32_Premultiplied);
        // The canvas starts with undefined pixels; without this the margin could not be checked
        // for emptiness.
        canvas.fill(Qt::transparent);
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::Antialiasing);
        library.paint(&painter, QRectF(0, 0, 40, 24), QStringLiteral("tray"), Qt::black);
        // Painting has to be finished before the canvas is read below.
        painter.end();
        // The square drawing is limited by the height of 24, and the spare width is split evenly:
        // (40 - 24) / 2 = 8, so it fills columns 8 to 31 and must equal the library's own 24 px
        // picture exactly.
        QCOMPARE(canvas.copy(8, 0, 24, 24), library.image(QStringLiteral("tray"), QSize(24, 24), Qt::black));
        // The eight columns left of the drawing stay clear, so nothing is stretched or drawn off
        // centre.
        QCOMPARE(visiblePixels(canvas.copy(0, 0, 8, 24)), 0);
    }

    void providerReadsNameAndTint_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QColor>("tint");
        // An invalid QColor stands for "no tint" in the expected values.
        QTest::newRow("plain") << "info.circle"
                               << "info.circle" << QColor();
        // "%23" is the percent-encoded "#", the form encodeURIComponent gives for a colour in QML.
        QTest::newRow("encoded hash") << "wifi?tint=%23ff0000"
                                      << "wifi" << QColor(Qt::red);
        // Six digits without "#" are read as a colour too; Qt::green is exactly #00ff00.
        QTest::newRow("bare digits") << "wifi?tint=00ff00"
                                     << "wifi" << QColor(Qt::green);
        QTest::newRow("colour name") << "gear?tint=blue"
                                     << "gear" << QColor(Qt::blue);
        QTest::newRow("literal hash") << "gear?tint=#0000ff"
                                      << "gear" << QColor(Qt::blue);
        // A tint that cannot be read is dropped, but the name before the "?" is still used.
        QTest::newRow("unreadable tint") << "gear?tint=nonsense"
                                         << "gear" << QColor();
        // The tint is found by its key, so it need not come first and unknown keys are ignored.
        QTest::newRow("other keys") << "gear?size=3&tint=red"
                                    << "gear" << QColor(Qt::red);
    }
    void providerReadsNameAndTint() {
        QFETCH(QString, id);
        QFETCH(QString, name);
        QFETCH(QColor, tint);
        // parse is called directly, so the rows need no QML engine or image loading.
        const auto request = IconImageProvider::parse(id);
        QCOMPARE(request.name, name);
        QCOMPARE(request.tint, tint);
    }

    void qmlImageLoadsThroughTheSharedEngine() {
        QQmlComponent component(&UiEngine::shared());
        // The document comes from a string with an empty base URL, which is enough because both
        // sources are absolute. The tint goes through encodeURIComponent, since a bare "#" would
        // start the URL's fragment.
        component.setData(
            "import QtQuick\n"
            "Item {\n"
            "    property color tint: '#ff0000'\n"
            "    Image { objectName: 'tinted'; sourceSize: Qt.size(40, 40)\n"
            "            source: 'image://icons/shield.fill?tint=' + encodeURIComponent(parent.tint) }\n"
            "    Image { objectName: 'unknown'; source: 'image://icons/not-an-icon' }\n"
            "}\n",
            QUrl());
        std::unique_ptr<QObject> root(component.create());
        // create() returns null when the QML fails to compile; the error string then gives the
        // reason.
        QVERIFY2(root, qPrintable(component.errorString()));
        auto* tinted = root->findChild<QQuickItem*>(QStringLiteral("tinted"));
        auto* unknown = root->findChild<QQuickItem*>(QStringLiteral("unknown"));
        // QTRY_COMPARE runs the event loop and retries until the value matches or its time runs
        // out, so an image that becomes ready late is accepted.
        QTRY_COMPARE(QQmlProperty::read(tinted, QStringLiteral("status")).toInt(), 1); // Image.Ready
        QCOMPARE(QQmlProperty::read(tinted, QStringLiteral("implicitWidth")).toInt(), 40);
        // An unknown name still has to reach Ready, not Error: the provider answers with a
        // picture, and without a sourceSize it is 24 wide.
        QTRY_COMPARE(QQmlProperty::read(unknown, QStringLiteral("status")).toInt(), 1);
        QCOMPARE(QQmlProperty::read(unknown, QStringLiteral("implicitWidth")).toInt(), 24);
        // The same name, size and tint as in the QML above, requested from the library itself to
        // check the colour.
        const QImage shown =
            IconLibrary::shared().image(QStringLiteral("shield.fill"), QSize(40, 40), Qt::red);
        QVERIFY(allDrawnIn(shown, Qt::red));
    }
};

// Rendering to QPixmap and QIcon needs a QGuiApplication; a QCoreApplication would not do.
ORBEL_TEST_MAIN_WITH(QGuiApplication, TestIconLibrary)
#include "tst_iconlibrary.moc"
