#pragma once

#include <QColor>
#include <QIconEngine>
#include <QString>

// The QIcon engine of IconLibrary: renders the named icon, tinted, at whatever size is asked.
class SvgIconEngine : public QIconEngine {
public:
    SvgIconEngine(QString name, QColor tint);

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    QString iconName() override;
    QString key() const override;
    QIconEngine* clone() const override;

private:
    QString name_;
    QColor tint_;
};
