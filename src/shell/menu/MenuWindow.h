#pragma once

#include "MenuEntry.h"
#include "RepeatedClickFilter.h"

#include <QWidget>

#include <functional>

class MenuRowWidget;
class QKeyEvent;
class QScrollArea;
class QVBoxLayout;

// The status menu as a small window of its own, for a desktop without a tray: the same menu
// model drawn as a list (rich rows as in the menu, plain lines as rows, a submenu's rows under its
// title), whose clicks go where the menu's go. Network names are on one line and elided, so no
// name widens the window. Closing the window (or Escape) minimises it: it is the app's only way in
// (the app's quit closes it). A row's click may rebuild the rows under the pointer: the second
// click of a double-click acts on no row (RepeatedClickFilter).
//
// By the keyboard it is a menu: the rows that act take the focus (an inert line is passed over),
// Down and Up move it from row to row and round at the ends, Tab too, Home and End to the first
// and last; Return and Space act on the focused row. A screen reader is told a window (a frame)
// named by its title, and each row as a menu item as it takes the focus (a network's row named by
// its whole name).
class MenuWindow : public QWidget {
    Q_OBJECT

public:
    using Activation = std::function<void(const MenuEntry& entry, bool isAccessory)>;

    explicit MenuWindow(Activation onActivate, QWidget* parent = nullptr);

    // Draws the model's rows; the model drawn again changes nothing. A row that has the focus
    // hands it to the same row among the new ones (by its kind and title), else to the one in its
    // place.
    void setModel(const MenuModel& model);
    // The focus to the first row that acts, as a menu opens at its top.
    void focusFirstRow();
    // Closing minimises instead (the default); off, a close hides the window.
    void setMinimiseOnClose(bool minimise) { minimiseOnClose_ = minimise; }

    // Tall enough for every row, up to maxHeight (then it scrolls).
    QSize sizeHint() const override;

    static constexpr int windowWidth = 340;
    static constexpr int maxHeight = 640;
    // The widest a network name is shown.
    static constexpr int nameWidth = 240;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void addEntries(const MenuModel& model, int indent);
    // The rows that take the focus, in order.
    QList<MenuRowWidget*> focusRows() const;
    // The focus `step` rows on from `row` (round at the ends).
    void moveFocus(MenuRowWidget* row, int step);
    bool rowKeyPress(MenuRowWidget* row, const QKeyEvent& key);

    Activation onActivate_;
    MenuModel model_;
    bool drawn_ = false;
    QScrollArea* scroll_ = nullptr;
    QWidget* rows_ = nullptr;
    QVBoxLayout* layout_ = nullptr;
    bool minimiseOnClose_ = true;
    RepeatedClickFilter clicks_;
    quint64 pressedAt_ = 0; // the last press on a row
};
