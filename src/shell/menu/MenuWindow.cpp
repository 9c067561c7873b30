#include "MenuWindow.h"

#include "AppIdentity.h"
#include "ApplicationQuit.h"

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
    setObjectName(QStringLiteral("menuWindow"));
    setWindowTitle(AppIdentity::displayName);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    rows_ = new QWidget(scroll);
    layout_ = new QVBoxLayout(rows_);
    layout_->setContentsMargins(0, 6, 0, 6);
    layout_->setSpacing(0);
    scroll->setWidget(rows_);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
    setFixedWidth(windowWidth);
}

void MenuWindow::setModel(const MenuModel& model) {
    while (QLayoutItem* item = layout_->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // Not inside the click of one of its own rows.
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    addEntries(model, 0);
    layout_->addStretch(1);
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
        // Greyed out as the menu shows a disabled line.
        row->setEnabled(actsWhenClicked(entry));
        row->setMinimumWidth(0);
        row->setContentsMargins(indent, 0, 0, 0);
        // A network's full name, as the menu's network lines have it; other rows keep their own
        // (their full texts where a text is cut).
        if (entry.kind == MenuEntry::Kind::wifiNetwork) {
            row->setToolTip(MenuText::toolTip(MenuText::line(entry.title), metrics));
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
