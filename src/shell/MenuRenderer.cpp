/*
 * Turns a list of menu entries into the actions of one QMenu and reports clicks through a
 * callback. Each render creates a parentless widget that owns all the actions and submenus made
 * for it, at any depth, so one deletion frees the whole set. addEntries walks the model and calls
 * itself for submenus, while makeAction builds the other rows. The click handlers hold their own
 * copies of the entries, so the model may go away after render returns.
 */
#include "MenuRenderer.h"

#include "MenuRowWidget.h"
#include "MenuText.h"
#include "ShellIcons.h"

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
    return ShellIcons::icon(entry.icon);
}
} // namespace

MenuRenderer::MenuRenderer(QMenu& menu, Activation onActivate, QObject* parent)
    : QObject(parent)
    , menu_(menu)
    , onActivate_(std::move(onActivate)) {}

MenuRenderer::~MenuRenderer() {
    // The widget has no parent, so it must be deleted here, and at once, since its rows hold
    // callbacks that use this renderer. Deleting a null pointer does nothing if no render took
    // place.
    delete generation_.data();
}

void MenuRenderer::render(const MenuModel& model) {
    auto* next = new QWidget();
    next->setObjectName(QStringLiteral("menuGeneration"));
    const QList<QAction*> old = menu_.actions();
    // Takes out every action in the menu, including any added elsewhere. removeAction only
    // detaches them; the previous generation widget still owns those it made.
    for (QAction* action : old) {
        menu_.removeAction(action);
    }
    addEntries(menu_, model, next);
    if (generation_) {
        generation_->deleteLater();
    }
    generation_ = next;
}

void MenuRenderer::addEntries(QMenu& target, const MenuModel& model, QWidget* owner) {
    for (const MenuEntry& entry : model) {
        if (entry.kind == MenuEntry::Kind::submenu) {
            auto* submenu = new QMenu(owner);
            submenu->setToolTipsVisible(true);
            submenu->setTitle(MenuText::actionText(entry.title));
            // The submenu's entries get the same owner as the submenu itself, not the submenu as
            // their parent.
            addEntries(*submenu, entry.children, owner);
            QAction* action = submenu->menuAction();
            target.addAction(action);
            continue;
        }
        target.addAction(makeAction(entry, owner));
    }
}

QAction* MenuRenderer::makeAction(const MenuEntry& entry, QWidget* owner) {
    if (entry.kind == MenuEntry::Kind::separator) {
        auto* separator = new QAction(owner);
        separator->setSeparator(true);
        return separator;
    }
    QAction* action = nullptr;
    const QFontMetrics metrics(menu_.font());
    if (isRichRow(entry.kind)) {
        auto* widgetAction = new QWidgetAction(owner);
        const MenuEntry copy = entry;
        // The first callback reports a click on the row, the second one on its accessory.
        auto* row = new MenuRowWidget(
            entry, [this, copy] { onActivate_(copy, false); }, [this, copy] { onActivate_(copy, true); });
        widgetAction->setDefaultWidget(row);
        action = widgetAction;
        // What a tray that draws the menu itself shows instead of the widget.
        QString text = MenuText::actionText(entry.kind == MenuEntry::Kind::branding ? entry.lines.value(0) : entry.title);
        if (!entry.subtitle.isEmpty() && entry.kind != MenuEntry::Kind::branding) {
            text += QLatin1Char('\n') + MenuText::actionText(entry.subtitle);
        }
        action->setText(text);
    } else {
        action = new QAction(owner);
        if (entry.kind == MenuEntry::Kind::wifiNetwork) {
            // Escaped after eliding, so the width is measured on the name as shown and a cut
            // cannot split a doubled "&". "A&B" becomes "A&&B".
            action->setText(MenuText::elided(entry.title, metrics, maxNameWidth).replace(QLatin1Char('&'), QStringLiteral("&&")));
            action->setToolTip(MenuText::toolTip(entry.title));
        } else {
            action->setText(MenuText::actionText(entry.title));
        }
    }
    action->setIcon(entryIcon(entry));
    action->setIconVisibleInMenu(true);
    // A disabled widget action greys its widget out: rich rows stay enabled and simply do nothing
    // without an action.
    action->setEnabled(entry.enabled || isRichRow(entry.kind));
    // A triggered rich row comes from a tray that shows it as a plain line; a click on the rich row
    // itself acts through its widget. The branding line does nothing there.
    if (entry.enabled && entry.kind != MenuEntry::Kind::branding) {
        const MenuEntry copy = entry;
        // An entry whose only action is the accessory's reports that one when triggered; if it has
        // both, the main action wins.
        const bool accessory = entry.action == MenuAction::none && entry.accessoryAction != MenuAction::none;
        connect(action, &QAction::triggered, this, [this, copy, accessory] { onActivate_(copy, accessory); });
    }
    return action;
}
