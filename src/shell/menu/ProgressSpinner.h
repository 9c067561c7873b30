#pragma once

#include <QWidget>

#include <chrono>

class QTimer;

// A small indeterminate circular progress indicator: an arc turning round. It turns only while
// it is shown (in the menu: while the menu is open), so a closed menu costs nothing.
class ProgressSpinner : public QWidget {
    Q_OBJECT

public:
    explicit ProgressSpinner(int side, QWidget* parent = nullptr,
                             std::chrono::milliseconds step = std::chrono::milliseconds(50));

    bool isTurning() const;
    // The arc's angle in degrees; for tests.
    int angle() const { return angle_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QTimer* timer_;
    int side_;
    int angle_ = 0;
};
