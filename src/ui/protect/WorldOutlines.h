#pragma once

#include <QByteArray>
#include <QList>
#include <QPainterPath>
#include <QRectF>

#include <memory>

// The country outlines of the offline map, projected once into Web Mercator world units (x and
// y from 0 to 1 across the world, y down; latitudes beyond ±85.05° clamped). Outlines that cross
// the antimeridian are unwrapped in the data, so a path may reach past x = 0 or x = 1: the
// painter draws the world again one width to the side to show those parts.
class WorldOutlines {
public:
    struct Country {
        quint16 numericCode = 0; // ISO 3166-1 numeric, 0 for none
        QPainterPath path;
        QRectF bounds; // of path
    };

    // Reads the compact form written at build time (see mapdata/convert.js). Malformed data
    // gives no countries.
    static WorldOutlines fromData(const QByteArray& data);
    // The outlines shipped with the app, shared by everyone holding them: read when nobody does,
    // and freed with the last holder (a closed window's map gives them back).
    static std::shared_ptr<const WorldOutlines> shipped();

    const QList<Country>& countries() const { return countries_; }
    bool isEmpty() const { return countries_.isEmpty(); }

    static QPointF project(double latitude, double longitude);

private:
    QList<Country> countries_;
};
