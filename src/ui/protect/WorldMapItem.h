#pragma once

#include <QColor>
#include <QPointF>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

#include <memory>

class WorldOutlines;

// An offline map of the world's country outlines (Web Mercator), centred on one location with a
// marker there and that location's country highlighted. Drag pans, the wheel and the + and − keys
// zoom; resetView() returns to the opening view, about spanKilometres across. Nothing is fetched:
// the outlines ship with the app.
class WorldMapItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(double latitude READ latitude WRITE setLatitude NOTIFY locationChanged)
    Q_PROPERTY(double longitude READ longitude WRITE setLongitude NOTIFY locationChanged)
    Q_PROPERTY(QString countryCode READ countryCode WRITE setCountryCode NOTIFY countryCodeChanged)
    Q_PROPERTY(double spanKilometres READ spanKilometres WRITE setSpanKilometres NOTIFY viewChanged)
    Q_PROPERTY(double zoom READ zoom NOTIFY viewChanged)
    Q_PROPERTY(QPointF viewCentre READ viewCentre NOTIFY viewChanged)
    Q_PROPERTY(QColor seaColor MEMBER seaColor_ NOTIFY colorsChanged)
    Q_PROPERTY(QColor landColor MEMBER landColor_ NOTIFY colorsChanged)
    Q_PROPERTY(QColor borderColor MEMBER borderColor_ NOTIFY colorsChanged)
    Q_PROPERTY(QColor highlightColor MEMBER highlightColor_ NOTIFY colorsChanged)
    Q_PROPERTY(QColor markerColor MEMBER markerColor_ NOTIFY colorsChanged)

public:
    explicit WorldMapItem(QQuickItem* parent = nullptr);

    double latitude() const { return latitude_; }
    void setLatitude(double latitude);
    double longitude() const { return longitude_; }
    void setLongitude(double longitude);
    QString countryCode() const { return countryCode_; }
    void setCountryCode(const QString& code);
    double spanKilometres() const { return spanKilometres_; }
    void setSpanKilometres(double kilometres);
    // Pixels per world unit relative to the opening view (1 there).
    double zoom() const { return zoom_; }
    // The view's centre in world units.
    QPointF viewCentre() const { return centre_; }

    // Whether a latitude and longitude can be shown: finite, within ±90° and ±180°.
    Q_INVOKABLE static bool isValidLocation(double latitude, double longitude);
    Q_INVOKABLE void resetView();
    Q_INVOKABLE void zoomBy(double factor);

    void paint(QPainter* painter) override;

signals:
    void locationChanged();
    void countryCodeChanged();
    void viewChanged();
    void colorsChanged();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    double baseScale() const;
    double scale() const { return baseScale() * zoom_; }
    void zoomAbout(double factor, QPointF pixel);

    // Held while the item lives: painting (on the render thread) reads them.
    std::shared_ptr<const WorldOutlines> outlines_;
    double latitude_ = 0;
    double longitude_ = 0;
    QString countryCode_;
    quint16 highlightedCode_ = 0;
    double spanKilometres_ = 1500;
    QPointF centre_{0.5, 0.5};
    double zoom_ = 1;
    QPointF dragFrom_;
    QColor seaColor_{0xd6, 0xe6, 0xf2};
    QColor landColor_{0xf4, 0xf1, 0xea};
    QColor borderColor_{0x9a, 0x9a, 0x9a};
    QColor highlightColor_{0xff, 0xe2, 0xa8};
    QColor markerColor_{0xff, 0x3b, 0x30};
};
