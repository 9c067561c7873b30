#include "AppWindows.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTest>

#include <memory>

namespace {
// A text as read, without the marks that isolate outside text in its own direction.
QString readable(QString text) {
    static const QRegularExpression isolates(QStringLiteral("[\u2066-\u2069]"));
    return text.remove(isolates);
}

// Among the items drawn under `item` (a repeater's items too, which are not its children).
QQuickItem* findItem(QQuickItem* item, const QString& name) {
    if (item->objectName() == name) {
        return item;
    }
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = findItem(child, name)) {
            return found;
        }
    }
    return nullptr;
}

QQuickItem* namedItem(const QString& windowTitle, const QString& itemName) {
    QQuickWindow* window = AppWindows::quickWindow(windowTitle);
    return window ? findItem(window->contentItem(), itemName) : nullptr;
}

// The menus of the tray: its menu and the submenus under it.
QList<QMenu*> trayMenus() {
    QList<QMenu*> menus;
    for (QWidget* widget : QApplication::allWidgets()) {
        if (auto* menu = qobject_cast<QMenu*>(widget)) {
            menus << menu;
        }
    }
    return menus;
}
} // namespace

QQuickWindow* AppWindows::quickWindow(const QString& title) {
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        auto* quick = qobject_cast<QQuickWindow*>(window);
        if (quick && quick->title() == title && quick->isVisible() && quick->isExposed()) {
            return quick;
        }
    }
    return nullptr;
}

QWidget* AppWindows::widgetWindow(const QString& titleStart) {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget->windowTitle().startsWith(titleStart)) {
            return widget;
        }
    }
    return nullptr;
}

QMessageBox* AppWindows::alert(const QString& title) {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (box && box->isVisible() && box->text() == title) {
            return box;
        }
    }
    return nullptr;
}

QWidget* AppWindows::menuWindowRow(const QString& title) {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->objectName() != QLatin1String("menuWindow") || !window->isVisible()) {
            continue;
        }
        for (QWidget* row : window->findChildren<QWidget*>(QStringLiteral("menuWindowRow"))) {
            const auto* label = row->findChild<QLabel*>();
            if (row->isVisible() && row->isEnabled() && label && readable(label->text()) == title) {
                return row;
            }
        }
    }
    return nullptr;
}

QAction* AppWindows::trayMenuAction(const QString& text) {
    for (QMenu* menu : trayMenus()) {
        for (QAction* action : menu->actions()) {
            if (action->isEnabled() && readable(action->text()).startsWith(text)) {
                return action;
            }
        }
    }
    return nullptr;
}

StepRunner::Attempt AppWindows::clickMenuWindowRow(const QString& title) {
    return [title] {
        QWidget* row = menuWindowRow(title);
        if (row) {
            QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
        }
        return row != nullptr;
    };
}

StepRunner::Attempt AppWindows::clickAlertButton(const QString& alertTitle, const QString& button) {
    return [alertTitle, button] {
        QMessageBox* box = alert(alertTitle);
        for (QAbstractButton* candidate : box ? box->buttons() : QList<QAbstractButton*>{}) {
            if (candidate->text() == button && candidate->isVisible()) {
                QTest::mouseClick(candidate, Qt::LeftButton, {}, candidate->rect().center());
                return true;
            }
        }
        return false;
    };
}

StepRunner::Attempt AppWindows::clickItem(const QString& windowTitle, const QString& itemName) {
    struct Watch {
        QPointF last{-1, -1};
        int stillTicks = 0;
    };
    auto watch = std::make_shared<Watch>();
    return [windowTitle, itemName, watch] {
        QQuickWindow* window = quickWindow(windowTitle);
        QQuickItem* item = namedItem(windowTitle, itemName);
        if (!item || !item->isVisible() || !item->isEnabled()) {
            watch->stillTicks = 0;
            return false;
        }
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        watch->stillTicks = centre == watch->last ? watch->stillTicks + 1 : 0;
        watch->last = centre;
        if (watch->stillTicks < 4 || !QRectF(0, 0, window->width(), window->height()).contains(centre)) {
            return false;
        }
        QTest::mouseClick(window, Qt::LeftButton, {}, centre.toPoint());
        return true;
    };
}

StepRunner::Attempt AppWindows::typeInto(const QString& windowTitle, const QString& itemName,
                                         std::function<QString()> text) {
    return [windowTitle, itemName, text = std::move(text)] {
        QQuickWindow* window = quickWindow(windowTitle);
        QQuickItem* page = namedItem(windowTitle, itemName);
        QQuickItem* focused = window ? window->activeFocusItem() : nullptr;
        if (!page || !focused || !page->isAncestorOf(focused)) {
            return false;
        }
        const QString typed = text();
        if (typed.isEmpty()) {
            return false;
        }
        for (const QChar c : typed) {
            QTest::keyClick(window, c.toLatin1());
        }
        QTest::keyClick(window, Qt::Key_Return);
        return true;
    };
}

bool AppWindows::itemIs(const QString& windowTitle, const QString& itemName, const char* property) {
    QQuickItem* item = namedItem(windowTitle, itemName);
    return item && item->property(property).toBool();
}
