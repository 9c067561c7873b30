#pragma once

#include "MenuEntry.h"

#include <QWidget>

#include <functional>

class ProgressSpinner;
class QLabel;
class QToolButton;

// One rich row of the status menu: an icon (26 px, in a coloured circle where the row has a
// tint; a turning spinner for a software update in progress), the title and an optional
// caption-size subtitle (given one line each, see MenuText; elided here at the row's width), and
// for the failed software update a dismiss button. A row with an action highlights under the
// pointer and, when clicked, closes the
// menu and acts; the branding row steps to its next text instead and the menu stays open. A screen
// reader meets it as a menu item named by its title and described by its second line. Where the
// row takes the keyboard's focus (in the menu's own window, not in a QMenu), it highlights while
// it has it instead, and the pointer moved over it gives it the focus, so that one row is
// highlighted, as in a menu.
class MenuRowWidget : public QWidget {
    Q_OBJECT

public:
    MenuRowWidget(const MenuEntry& entry, std::function<void()> onClick, std::function<void()> onAccessory,
                  QWidget* parent = nullptr);

    bool isHighlighted() const { return highlighted_; }
    // The entry the row shows.
    const MenuEntry& entry() const { return entry_; }
    // What a click on the row does (a screen reader's press too).
    void activate();
    QString titleText() const;
    QString subtitleText() const;
    // The spinner of a software update in progress, else none.
    ProgressSpinner* spinner() const { return spinner_; }
    // The pixmap of a row icon: the glyph in white on a circle of the tint (darkened where the white
    // would not stand out), or the image as it is.
    static QPixmap rowIcon(const QString& name, MenuTint tint, int side);
    static QColor tintColour(MenuTint tint);

    static constexpr int rowHeight = 36;
    static constexpr int brandingHeight = 40;
    static constexpr int iconSide = 26;
    // The widest a row's text is, in pixels of its font: a plain row's, the header's (beside the logo).
    static constexpr int rowTextWidth = 360;
    static constexpr int brandingTextWidth = 190;

protected:
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    int textWidth() const;
    void showInertInNormalColours();
    void setTexts(const QString& title);
    void setHighlighted(bool highlighted);
    void closeMenus();

    MenuEntry entry_;
    std::function<void()> onClick_;
    std::function<void()> onAccessory_;
    QLabel* title_ = nullptr;
    QLabel* subtitle_ = nullptr;
    QWidget* glyph_ = nullptr; // a plain line's one-colour symbol
    ProgressSpinner* spinner_ = nullptr;
    int brandingIndex_ = 0;
    bool highlighted_ = false;
};
