#include "MenuWindow.h"

#include "AppIdentity.h"
#include "ApplicationQuit.h"
#include "WindowRole.h"

#include "MenuRowWidget.h"
#include "MenuText.h"

#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
// Rows that draw their own widget in the menu act through it; plain lines only when enabled.
bool actsWhenClicked(const MenuEntry& entry) {
    using Kind = MenuEntry::Kind;
    switch (entry.kind) {
    case Kind::warning:
    case Kind::blockedAddress:
    case Kind::softwareUpdate:
    case Kind::ethernet:
    case Kind::haverel:
    case Kind::branding:
        return true;
    default:
        return entry.enabled;
    }
}

// What a row shows: texts on one line, a network's name elided (outside text, never widening the
// window); a row that does nothing has no action.
MenuEntry shownEntry(const MenuEntry& entry, const QFontMetrics& metrics) {
    MenuEntry shown = MenuText::prepared(entry);
    if (entry.kind == MenuEntry::Kind::wifiNetwork) {
        shown.title = MenuText::elided(shown.title, metrics, MenuWindow::nameWidth);
    }
    if (!actsWhenClicked(entry)) {
        shown.action = MenuAction::none;
    }
    return shown;
}
} // namespace

MenuWindow::MenuWindow(Activation onActivate, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , onActivate_(std::move(onActivate)) {
    WindowRole::tellAs<MenuWindow, QAccessible::Window>();
    setObjectName(QStringLiteral("menuWindow"));
    setWindowTitle(AppIdentity::displayName);
    scroll_ = new QScrollArea(this);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The rows take the focus, not the area around them (a nameless stop).
    scroll_->setFocusPolicy(Qt::NoFocus);
    rows_ = new QWidget(scroll_);
    layout_ = new QVBoxLayout(rows_);
    layout_->setContentsMargins(0, 6, 0, 6);
    layout_->setSpacing(0);
    scroll_->setWidget(rows_);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll_);
    setFixedWidth(windowWidth);
}

void MenuWindow::setModel(const MenuModel& model) {
    if (drawn_ && model == model_) {
        return;
    }
    model_ = model;
    drawn_ = true;
    auto* focused = qobject_cast<MenuRowWidget*>(focusWidget());
    const int focusedAt = focusRows().indexOf(focused);
    QList<QWidget*> old;
    while (QLayoutItem* item = layout_->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            old << widget;
        }
        delete item;
    }
    addEntries(model, 0);
    layout_->addStretch(1);
    // Shown now, not on a later turn: a row may take the focus at once.
    for (int index = 0; index < layout_->count(); ++index) {
        if (QWidget* widget = layout_->itemAt(index)->widget()) {
            widget->show();
        }
    }
    if (focusedAt >= 0) {
        // Straight from the old row to the new one: no other stop is told on the way.
        const QList<MenuRowWidget*> rows = focusRows();
        const auto same = std::find_if(rows.begin(), rows.end(), [focused](const MenuRowWidget* row) {
            return row->entry().kind == focused->entry().kind && row->entry().title == focused->entry().title;
        });
        if (MenuRowWidget* next =
                same != rows.end() ? *same : rows.value(std::min(focusedAt, int(rows.size()) - 1))) {
            next->setFocus(Qt::OtherFocusReason);
        }
    }
    for (QWidget* widget : std::as_const(old)) {
        // Not inside the click of one of its own rows.
        widget->hide();
        widget->deleteLater();
    }
}

void MenuWindow::focusFirstRow() {
    if (MenuRowWidget* first = focusRows().value(0)) {
        first->setFocus(Qt::OtherFocusReason);
    }
}

QList<MenuRowWidget*> MenuWindow::focusRows() const {
    QList<MenuRowWidget*> rows;
    for (int index = 0; index < layout_->count(); ++index) {
        auto* row = qobject_cast<MenuRowWidget*>(layout_->itemAt(index)->widget());
        if (row && row->isEnabled() && row->focusPolicy() != Qt::NoFocus) {
            rows << row;
        }
    }
    return rows;
}

void MenuWindow::moveFocus(MenuRowWidget* row, int step) {
    const QList<MenuRowWidget*> rows = focusRows();
    if (rows.isEmpty()) {
        return;
    }
    const int at = int(rows.indexOf(row));
    const int count = int(rows.size());
    rows.at(((at < 0 ? 0 : at + step) % count + count) % count)->setFocus(Qt::OtherFocusReason);
}

bool MenuWindow::rowKeyPress(MenuRowWidget* row, const QKeyEvent& key) {
    if (key.modifiers() & ~Qt::KeypadModifier) {
        return false;
    }
    const QList<MenuRowWidget*> rows = focusRows();
    switch (key.key()) {
    case Qt::Key_Down:
        moveFocus(row, 1);
        return true;
    case Qt::Key_Up:
        moveFocus(row, -1);
        return true;
    case Qt::Key_Home:
        moveFocus(rows.value(0), 0);
        return true;
    case Qt::Key_End:
        moveFocus(rows.value(rows.size() - 1), 0);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        row->activate();
        return true;
    default:
        return false;
    }
}

void MenuWindow::addEntries(const MenuModel& model, int indent) {
    const QFontMetrics metrics(font());
    for (const MenuEntry& entry : model) {
        if (entry.kind == MenuEntry::Kind::separator) {
            auto* line = new QFrame(rows_);
            line->setFrameShape(QFrame::HLine);
            line->setFrameShadow(QFrame::Sunken);
            layout_->addWidget(line);
            continue;
        }
        if (entry.kind == MenuEntry::Kind::submenu) {
            auto* title = new QLabel(rows_);
            title->setTextFormat(Qt::PlainText);
            title->setText(MenuText::singleLine(entry.title));
            title->setForegroundRole(QPalette::PlaceholderText);
            title->setContentsMargins(16 + indent, 6, 12, 2);
            layout_->addWidget(title);
            addEntries(entry.children, indent + 16);
            continue;
        }
        const MenuEntry original = entry;
        auto* row = new MenuRowWidget(
            shownEntry(entry, metrics), [this, original] { onActivate_(original, false); },
            [this, original] { onActivate_(original, true); }, rows_);
        row->setObjectName(QStringLiteral("menuWindowRow"));
        row->installEventFilter(this);
        // Greyed out as the menu shows a disabled line (which takes no focus).
        row->setEnabled(actsWhenClicked(entry));
        row->setFocusPolicy(Qt::StrongFocus);
        row->setMinimumWidth(0);
        row->setContentsMargins(indent, 0, 0, 0);
        // A network's full name, as the menu's network lines have it, to the eye and to a screen
        // reader; other rows keep their own (their full texts where a text is cut).
        if (entry.kind == MenuEntry::Kind::wifiNetwork) {
            row->setToolTip(MenuText::toolTip(MenuText::line(entry.title), metrics));
            row->setAccessibleName(MenuText::line(entry.title));
        }
        layout_->addWidget(row);
    }
}

QSize MenuWindow::sizeHint() const {
    return QSize(windowWidth, qMin(rows_->sizeHint().height(), maxHeight));
}

void MenuWindow::closeEvent(QCloseEvent* event) {
    if (minimiseOnClose_ && !ApplicationQuit::isQuitting()) {
        event->ignore();
        showMinimized();
        return;
    }
    QWidget::closeEvent(event);
}

void MenuWindow::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Cancel)) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool MenuWindow::eventFilter(QObject* watched, QEvent* event) {
    // A row acts on the release; the one that drops the click is the one it never sees.
    switch (event->type()) {
    case QEvent::KeyPress:
        if (auto* row = qobject_cast<MenuRowWidget*>(watched);
            row && rowKeyPress(row, *static_cast<QKeyEvent*>(event))) {
            event->accept();
            return true;
        }
        break;
    case QEvent::FocusIn:
        if (auto* row = qobject_cast<QWidget*>(watched)) {
            scroll_->ensureWidgetVisible(row, 0, 0);
        }
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        pressedAt_ = static_cast<QMouseEvent*>(event)->timestamp();
        break;
    case QEvent::MouseButtonRelease:
        if (!clicks_.acts(pressedAt_, static_cast<QMouseEvent*>(event)->timestamp())) {
            event->accept();
            return true;
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}
