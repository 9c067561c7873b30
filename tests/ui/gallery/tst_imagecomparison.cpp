// The screenshot comparison: what anti-aliasing moves passes, a changed colour fails.
#include "ImageComparison.h"

#include <QFont>
#include <QGuiApplication>
#include <QPainter>
#include <QTest>

namespace {
// A label with a bar (a control's edge) beside it.
QImage textOn(const QColor& surface, const QColor& ink, QPointF at = {4, 20}, qreal barX = 130) {
    // A new QImage holds undefined pixels, so the fill must come before any drawing.
    QImage image(160, 28, QImage::Format_ARGB32);
    image.fill(surface);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(13);
    painter.setFont(font);
    painter.setPen(ink);
    painter.drawText(at, QStringLiteral("Factory Reset"));
    // A fractional barX gives partly covered edge columns. At 130.1 column 130 is 90% ink and
    // column 142 is 10% ink: in blue, 239 against 34, that is a change of about 20 levels, above
    // the tight 4 but below the loose 24.
    painter.fillRect(QRectF(barX, 4, 12, 20), ink);
    return image;
}
} // namespace

class TestImageComparison : public QObject {
    Q_OBJECT

private slots:
    void compare_data() {
        QTest::addColumn<QImage>("actual");
        QTest::addColumn<bool>("matches");
        const QColor surface(0xef, 0xef, 0xef);
        const QColor red(0xc4, 0x2b, 0x22);
        QTest::newRow("same") << textOn(surface, red) << true;
        // An edge moved by a tenth of a pixel: its values change, but stay within their neighbours'.
        QTest::newRow("edge shifted") << textOn(surface, red, {4, 20}, 130.1) << true;
        // Inside the bar all neighbours are ink, so 0xc9 against 0xc4 exceeds the tight 4 and
        // finds no similar value around it.
        QTest::newRow("text 5 levels lighter") << textOn(surface, QColor(0xc9, 0x30, 0x27)) << false;
        QTest::newRow("text 5 levels in one channel") << textOn(surface, QColor(0xc4, 0x30, 0x22)) << false;
        QTest::newRow("surface 5 levels darker") << textOn(QColor(0xea, 0xea, 0xea), red) << false;
        QTest::newRow("text moved a pixel") << textOn(surface, red, {5, 20}) << false;
    }

    void compare() {
        QFETCH(QImage, actual);
        QFETCH(bool, matches);
        // Must repeat the colours of compare_data, whose rows are all judged against this one
        // picture with the default tolerance.
        const QImage reference = textOn(QColor(0xef, 0xef, 0xef), QColor(0xc4, 0x2b, 0x22));
        const ImageComparison result = ImageComparison::compare(actual, reference, {});
        QVERIFY2(result.matches == matches, qPrintable(result.reason));
    }

    void sizesMustAgree() {
        // Neither image is filled; compare returns on the size difference before it reads a pixel.
        const ImageComparison result = ImageComparison::compare(QImage(10, 10, QImage::Format_ARGB32),
                                                                QImage(10, 11, QImage::Format_ARGB32), {});
        QVERIFY(!result.matches);
        QCOMPARE(result.reason, QStringLiteral("size 10x10, reference 10x11"));
    }
};

QTEST_MAIN(TestImageComparison)
#include "tst_imagecomparison.moc"
