/*
 * Checks the outline reader, its map projection and the map item that draws the result. Hand-built
 * byte arrays go to WorldOutlines::fromData for the broken cases, while WorldOutlines::shipped
 * supplies the real data, whose lifetime is followed through a weak pointer. The other tests work
 * on plain numbers: projected points, accepted coordinates, and the zoom and centre of a map item.
 * Slots ending in _data feed rows to the slot of the same name.
 */
#include "WorldMapItem.h"
#include "WorldOutlines.h"

#include <QtEndian>
#include <QtTest>

#include <cmath>
#include <limits>
#include <memory>

namespace {
// The compact form of mapdata/convert.js, built here for the cases the shipped data lacks.
QByteArray encode(const QList<QList<QPointF>>& rings, quint16 code = 528, quint32 version = 1) {
    // Layout by byte offset: magic at 0, version at 4, country count at 8, numeric code at 12,
    // ring count at 14, then for each ring a point count and its points. The first point count is
    // therefore at 18, the offset the malformed rows below rely on.
    QByteArray data("WMAP");
    const auto put = [&data](auto value) {
        // The argument's type sets the width of the field, so the calls below cast: a quint16
        // takes 2 bytes, while an uncast size() would write 8 on a 64-bit build.
        char bytes[sizeof(value)];
        qToLittleEndian(value, bytes);
        data.append(bytes, sizeof(value));
    };
    put(version);
    put(quint32(1));
    put(code);
    put(quint32(rings.size()));
    for (const QList<QPointF>& ring : rings) {
        put(quint32(ring.size()));
        for (const QPointF& point : ring) {
            put(float(point.x()));
            put(float(point.y()));
        }
    }
    return data;
}
} // namespace

class TestWorldOutlines : public QObject {
    Q_OBJECT

private slots:
    void shippedOutlinesCoverTheWorld() {
        // The reference below is good only while this pointer keeps the shared outlines alive.
        const std::shared_ptr<const WorldOutlines> held = WorldOutlines::shipped();
        const WorldOutlines& outlines = *held;
        QVERIFY(outlines.countries().size() > 200);
        // Fiji's outline crosses the antimeridian: unwrapped, it is a few degrees wide, not a band
        // across the whole map.
        const auto fiji =
            std::find_if(outlines.countries().cbegin(), outlines.countries().cend(),
                         [](const WorldOutlines::Country& country) { return country.numericCode == 242; });
        QVERIFY(fiji != outlines.countries().cend());
        // Bounds are in map widths: 0.05 is 18 degrees of longitude, whereas an outline left
        // wrapped would span close to 1.
        QVERIFY2(fiji->bounds.width() < 0.05, qPrintable(QString::number(fiji->bounds.width())));
        for (const WorldOutlines::Country& country : outlines.countries()) {
            // Russia is the widest, about half the world; Antarctica goes round it.
            QVERIFY(country.bounds.width() < 0.6 || country.numericCode == 10);
        }
    }

    // The maps that are open share one copy of the outlines; once the last map has gone (its
    // window closed), the outlines are freed, and the next map reads them again.
    void outlinesLiveAsLongAsAMapHoldsThem() {
        std::weak_ptr<const WorldOutlines> outlines;
        {
            WorldMapItem first;
            auto second = std::make_unique<WorldMapItem>();
            // The temporary shared pointer dies with this statement, so from here on only the map
            // items can keep the outlines alive.
            outlines = WorldOutlines::shipped();
            QVERIFY(!outlines.expired());
            QCOMPARE(WorldOutlines::shipped().get(), outlines.lock().get());
            second.reset();
            QVERIFY2(!outlines.expired(), "freed while a map still draws them");
        }
        QVERIFY2(outlines.expired(), "kept after the last map went");
        QVERIFY(!WorldOutlines::shipped()->isEmpty());
    }

    void malformedDataGivesNoCountries_data() {
        QTest::addColumn<QByteArray>("data");
        const QByteArray good = encode({{{4.9, 52.4}, {5.0, 52.4}, {5.0, 52.3}}});
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("other magic") << QByteArray("XMAP") + good.mid(4);
        QTest::newRow("other version") << encode({{{0, 0}}}, 528, 2);
        // The good data is 46 bytes: 22 up to the first point and three points of 8. Dropping 3
        // leaves the last latitude with a single byte.
        QTest::newRow("cut in a ring") << good.left(good.size() - 3);
        QTest::newRow("cut before a ring") << good.left(18);
        QByteArray huge = good;
        // Overwrites the point count with 4294967295, which would need about 32 GiB of points
        // where 24 bytes follow.
        qToLittleEndian(quint32(0xFFFFFFFF), huge.data() + 18);
        QTest::newRow("point count beyond the data") << huge;
        // Proves that the undamaged bytes are accepted, so the rows made from them are rejected
        // for their damage and not for a mistake in encode.
        QVERIFY(!WorldOutlines::fromData(good).isEmpty());
    }
    void malformedDataGivesNoCountries() {
        QFETCH(QByteArray, data);
        QVERIFY(WorldOutlines::fromData(data).isEmpty());
    }

    void projection() {
        QCOMPARE(WorldOutlines::project(0, 0), QPointF(0.5, 0.5));
        QCOMPARE(WorldOutlines::project(0, 180).x(), 1.0);
        QVERIFY(std::abs(WorldOutlines::project(85.0511287798, 0).y()) < 1e-9);
        QCOMPARE(WorldOutlines::project(90, 0), WorldOutlines::project(85.05112878, 0)); // clamped
    }

    void locationsShownOnlyWhenInRange_data() {
        QTest::addColumn<double>("latitude");
        QTest::addColumn<double>("longitude");
        QTest::addColumn<bool>("valid");
        constexpr double nan = std::numeric_limits<double>::quiet_NaN();
        constexpr double inf = std::numeric_limits<double>::infinity();
        QTest::newRow("Amsterdam") << 52.37 << 4.89 << true;
        QTest::newRow("corners") << -90.0 << 180.0 << true;
        QTest::newRow("latitude beyond") << 90.5 << 0.0 << false;
        QTest::newRow("longitude beyond") << 0.0 << -180.01 << false;
        // NaN fails every ordered comparison, so a check written as "below -90 or above 90" would
        // let it through.
        QTest::newRow("not a number") << nan << 0.0 << false;
        QTest::newRow("infinite") << 0.0 << inf << false;
    }
    void locationsShownOnlyWhenInRange() {
        QFETCH(double, latitude);
        QFETCH(double, longitude);
        QFETCH(bool, valid);
        QCOMPARE(WorldMapItem::isValidLocation(latitude, longitude), valid);
    }

    // Zoom and pan move away from the opening view; resetView returns to it.
    void resetViewReturnsToTheLocation() {
        WorldMapItem map;
        map.setSize(QSizeF(325, 225));
        map.setLatitude(52.37);
        map.setLongitude(4.89);
        const QPointF opening = map.viewCentre();
        QCOMPARE(opening, WorldOutlines::project(52.37, 4.89));
        map.zoomBy(3);
        QCOMPARE(map.zoom(), 3.0);
        map.zoomBy(1e9);
        QVERIFY(map.zoom() <= 40);
        map.resetView();
        QCOMPARE(map.zoom(), 1.0);
        QCOMPARE(map.viewCentre(), opening);
    }
};

QTEST_MAIN(TestWorldOutlines)
#include "tst_worldoutlines.moc"
