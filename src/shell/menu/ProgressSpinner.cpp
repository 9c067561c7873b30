/*
 * A timer advances one angle and asks for a repaint, the show and hide events start and stop that
 * timer, and painting draws a faint full ring with the arc over it at the current angle.
 */
#include "ProgressSpinner.h"

#include <QPainter>
#include <QTimer>

ProgressSpinner::ProgressSpinner(int side, QWidget* parent, std::chrono::milliseconds step)
    : QWidget(parent)
    , timer_(new QTimer(this))
    , side_(side) {
    setFixedSize(side, side);
    setAccessibleName(QStringLiteral("In progress"));
    timer_->setInterval(step);
    connect(timer_, &QTimer::timeout, this, [this] {
        // Twelve ticks make a turn, 600 ms at the default step of 50 ms; the modulo brings 330 +
        // 30 back to 0.
        angle_ = (angle_ + 30) % 360;
        update();
    });
}

bool ProgressSpinner::isTurning() const {
    return timer_->isActive();
}

QSize ProgressSpinner::sizeHint() const {
    return QSize(side_, side_);
}

void ProgressSpinner::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    timer_->start();
}

void ProgressSpinner::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    timer_->stop();
}

void ProgressSpinner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half the row icon's size, centred in its place, as the platform's small spinner.
    const qreal pen = qMax(2.0, side_ / 10.0);
    // For a side of 20 the ring is 12 across and begins 4 in from the edges, with a pen of 2, the
    // least it can be.
    const qreal diameter = side_ * 0.6;
    const QRectF circle((side_ - diameter) / 2, (side_ - diameter) / 2, diameter, diameter);
    QColor track = palette().color(QPalette::WindowText);
    track.setAlphaF(0.2f);
    painter.setPen(QPen(track, pen));
    painter.drawEllipse(circle);
    painter.setPen(QPen(palette().color(QPalette::WindowText), pen, Qt::SolidLine, Qt::RoundCap));
    // Qt's angles run counter-clockwise in sixteenths of a degree: turn clockwise.
    painter.drawArc(circle, -angle_ * 16, 100 * 16);
}
