#include "MenuRenderer.h"

#include "MenuGlyphEngine.h"
#include "MenuRowWidget.h"
#include "MenuText.h"
#include "OutsideText.h"

#include <QAction>
#include <QMenu>
#include <QWidgetAction>

namespace {
bool isRichRow(MenuEntry::Kind kind) {
    using Kind = MenuEntry::Kind;
    return kind == Kind::warning || kind == Kind::blockedAddress || kind == Kind::softwareUpdate ||
           kind == Kind::ethernet || kind == Kind::haverel || kind == Kind::branding;
}

QIcon entryIcon(const MenuEntry& entry) {
    if (entry.icon.isEmpty()) {
        return {};
    }
    if (entry.tint != MenuTint::none) {
        return QIcon(MenuRowWidget::rowIcon(entry.icon, entry.tint, MenuRowWidget::iconSide));
    }
    // A one-colour symbol in the menu's text colour (disabled: its disabled colour).
    return QIcon(new MenuGlyphEngine(entry.icon));
}

// A submenu keeps its menu while its title stays; its rows are matched one by one.
bool reusable(const MenuEntry& shown, const MenuEntry& next) {
    if (shown.kind == MenuEntry::Kind::submenu || next.kind == MenuEntry::Kind::submenu) {
        return shown.kind == next.kind && shown.title == next.title;
    }
    return shown == next;
}
} // namespace

MenuRenderer::MenuRenderer(QMenu& menu, Activation onActivate, QObject* parent)
    : QObject(parent)
    , menu_(menu)
    , onActivate_(std::move(onActivate))
    , owner_(std::make_unique<QWidget>()) {
    owner_->setObjectName(QStringLiteral("menuRows"));
}

MenuRenderer::~MenuRenderer() = default;

void MenuRenderer::render(const MenuModel& model) {
    reconcile(menu_, items_, model);
}

void MenuRenderer::reconcile(QMenu& target, QList<Item>& items, const MenuModel& model) {
    QList<Item> next;
    next.reserve(model.size());
    QList<bool> taken(items.size(), false);
    qsizetype from = 0;
    for (const MenuEntry& entry : model) {
        // Rows usually stay in order: look from just after the last match, then from the start.
        qsizetype found = -1;
        for (qsizetype step = 0; step < items.size() && found < 0; ++step) {
            const qsizetype index = (from + step) % items.size();
            if (!taken[index] && reusable(items[index].entry, entry)) {
                found = index;
            }
        }
        if (found < 0) {
            next.append(makeItem(entry));
            continue;
        }
        taken[found] = true;
        from = found + 1;
        Item item = std::move(items[found]);
        if (item.submenu) {
            reconcile(*item.submenu, item.children, entry.children);
        }
        item.entry = entry;
        next.append(std::move(item));
    }
    for (qsizetype index = 0; index < items.size(); ++index) {
        if (!taken[index]) {
            target.removeAction(items[index].action);
            discard(items[index]);
        }
    }
    // Put the actions in order, moving only those out of place.
    for (qsizetype index = 0; index < next.size(); ++index) {
        const QList<QAction*> present = target.actions();
        QAction* wanted = next[index].action;
        if (index < present.size() && present[index] == wanted) {
            continue;
        }
        target.insertAction(index < present.size() ? present[index] : nullptr, wanted);
    }
    items = std::move(next);
}

void MenuRenderer::discard(Item& item) {
    for (Item& child : item.children) {
        discard(child);
    }
    if (item.submenu) {
        item.submenu->deleteLater();
    } else {
        item.action->deleteLater();
    }
}

MenuRenderer::Item MenuRenderer::makeItem(const MenuEntry& entry) {
    Item item;
    item.entry = entry;
    if (entry.kind != MenuEntry::Kind::submenu) {
        item.action = makeAction(entry);
        return item;
    }
    item.submenu = new QMenu(owner_.get());
    item.submenu->setToolTipsVisible(true);
    item.submenu->setTitle(MenuText::actionText(OutsideText::flattened(entry.title)));
    reconcile(*item.submenu, item.children, entry.children);
    item.action = item.submenu->menuAction();
    ++actionsMade_;
    return item;
}

QAction* MenuRenderer::makeAction(const MenuEntry& entry) {
    ++actionsMade_;
    if (entry.kind == MenuEntry::Kind::separator) {
        auto* separator = new QAction(owner_.get());
        separator->setSeparator(true);
        return separator;
    }
    const MenuEntry shown = MenuText::prepared(entry);
    const QFontMetrics metrics(menu_.font());
    QAction* action = nullptr;
    if (isRichRow(entry.kind)) {
        auto* widgetAction = new QWidgetAction(owner_.get());
        auto* row = new MenuRowWidget(
            shown, [this, entry] { onActivate_(entry, false); }, [this, entry] { onActivate_(entry, true); });
        widgetAction->setDefaultWidget(row);
        action = widgetAction;
        // What a tray that draws the menu itself shows instead of the widget.
        QString text = MenuText::fitted(shown.title, metrics, MenuRowWidget::rowTextWidth, menu_.screen());
        if (!shown.subtitle.isEmpty() && entry.kind != MenuEntry::Kind::branding) {
            text += QLatin1Char('\n') +
                    MenuText::fitted(shown.subtitle, metrics, MenuRowWidget::rowTextWidth, menu_.screen());
        }
        action->setText(MenuText::actionText(text));
    } else {
        action = new QAction(owner_.get());
        action->setText(
            MenuText::actionText(MenuText::fitted(shown.title, metrics, maxNameWidth, menu_.screen())));
        if (entry.kind == MenuEntry::Kind::wifiNetwork) {
            action->setToolTip(MenuText::toolTip(shown.title, metrics));
        }
    }
    action->setIcon(entryIcon(entry));
    action->setIconVisibleInMenu(true);
    // A row that does nothing is disabled, so that a tray drawing the menu shows it as inert; the
    // failed update's row stays enabled for its dismiss.
    action->setEnabled(entry.enabled && entry.kind != MenuEntry::Kind::branding);
    // A triggered rich row comes from a tray that shows it as a plain line; a click on the rich row
    // itself acts through its widget.
    if (action->isEnabled()) {
        const bool accessory = entry.action == MenuAction::none && entry.accessoryAction != MenuAction::none;
        connect(action, &QAction::triggered, this,
                [this, entry, accessory] { onActivate_(entry, accessory); });
    }
    return action;
}
