/*
 * Serves a live QMenu tree to a host by id and reports later changes to it. Ids are given out
 * while layoutOf walks the menus, so at first a host can name only the root, 0. Calls that hand
 * out layouts or groups of properties record each entry's full property map in Entry::sent. The
 * event filter on the watched menus collects changed ids, and the zero timer runs flush, which
 * compares the current properties with that record and emits the signals. Events from the host go
 * the other way, through handleEvent, to the menus and actions.
 */
#include "DBusMenuExporter.h"

#include <QAction>
#include <QActionEvent>
#include <QActionGroup>
#include <QBuffer>
#include <QGuiApplication>
#include <QMenu>

DBusMenuExporter::DBusMenuExporter(QMenu& menu, QObject* parent)
    : QObject(parent)
    , menu_(menu) {
    registerDBusTrayTypes();
    flushTimer_.setSingleShot(true);
    flushTimer_.setInterval(0);
    connect(&flushTimer_, &QTimer::timeout, this, &DBusMenuExporter::flush);
    watch(&menu_);
}

DBusMenuExporter::~DBusMenuExporter() {
    for (QMenu* menu : std::as_const(watched_)) {
        menu->removeEventFilter(this);
    }
}

// Only methods and signals marked Q_SCRIPTABLE are exported, so a new one needs that mark to be
// reachable. The result is false when the registration fails.
bool DBusMenuExporter::exportOn(QDBusConnection connection) {
    return connection.registerObject(
        objectPath, this, QDBusConnection::ExportScriptableContents | QDBusConnection::ExportAllProperties);
}

QString DBusMenuExporter::textDirection() const {
    return QGuiApplication::layoutDirection() == Qt::RightToLeft ? QStringLiteral("rtl")
                                                                 : QStringLiteral("ltr");
}

// Works from left to right, so a doubled ampersand is consumed as a pair before a lone one is
// dropped: "A_B && &C" becomes "A__B & C". An "&" at the very end counts as a lone one.
QString DBusMenuExporter::label(const QString& actionText) {
    QString result;
    result.reserve(actionText.size());
    for (qsizetype i = 0; i < actionText.size(); ++i) {
        const QChar c = actionText[i];
        if (c == QLatin1Char('&')) {
            // "&&" is one ampersand; a lone "&" marks a mnemonic, which is not exported.
            if (i + 1 < actionText.size() && actionText[i + 1] == QLatin1Char('&')) {
                result += c;
                ++i;
            }
        } else if (c == QLatin1Char('_')) {
            result += QStringLiteral("__");
        } else {
            result += c;
        }
    }
    return result;
}

// value() gives an empty Entry with a null action for an unknown id, so asking does not add
// anything to entries_.
bool DBusMenuExporter::known(int id) const {
    return id == 0 || entries_.value(id).action;
}

// A requested name that the entry does not have is left out without an error.
QVariantMap DBusMenuExporter::only(const QVariantMap& properties, const QStringList& names) {
    if (names.isEmpty()) {
        return properties;
    }
    QVariantMap chosen;
    for (const QString& name : names) {
        const auto found = properties.constFind(name);
        if (found != properties.constEnd()) {
            chosen.insert(name, *found);
        }
    }
    return chosen;
}

// Returns the action's id, giving it the next free one on first sight. Ids start at 1 because 0 is
// the root, and the counter only grows, so the id of a deleted action is not handed to another.
int DBusMenuExporter::idOf(QAction* action) {
    const auto found = ids_.constFind(action);
    if (found != ids_.constEnd()) {
        return *found;
    }
    const int id = nextId_++;
    ids_.insert(action, id);
    entries_.insert(id, Entry{action, {}, 0, {}});
    // The captured pointer serves only as a hash key here and is not dereferenced. Without this
    // cleanup, a new action at the same address would inherit the old id.
    connect(action, &QObject::destroyed, this, [this, action, id] {
        ids_.remove(action);
        entries_.remove(id);
        changedEntries_.remove(id);
    });
    return id;
}

// Null means either an unknown id or an entry without a submenu; callers that must tell these
// apart also ask known().
QMenu* DBusMenuExporter::menuOf(int id) const {
    if (id == 0) {
        return &menu_;
    }
    const Entry entry = entries_.value(id);
    return entry.action ? entry.action->menu() : nullptr;
}

void DBusMenuExporter::watch(QMenu* menu) {
    if (watched_.contains(menu)) {
        return;
    }
    watched_.insert(menu);
    menu->installEventFilter(this);
    // The destructor dereferences what is in watched_, so a deleted menu has to leave the set
    // first.
    connect(menu, &QObject::destroyed, this, [this, menu] { watched_.remove(menu); });
}

// Lists only what differs from the protocol's defaults: an enabled, visible, plain action without
// an icon has just a label. The id must be 0 or a known entry, since entries_[id] would otherwise
// insert an empty one.
QVariantMap DBusMenuExporter::properties(int id) {
    QVariantMap result;
    if (id == 0) {
        result.insert(QStringLiteral("children-display"), QStringLiteral("submenu"));
        return result;
    }
    Entry& entry = entries_[id];
    QAction* action = entry.action;
    if (!action) {
        return result;
    }
    if (!action->isVisible()) {
        result.insert(QStringLiteral("visible"), false);
    }
    // A separator needs no label, icon or toggle; besides its type it can only carry the visible
    // flag set above.
    if (action->isSeparator()) {
        result.insert(QStringLiteral("type"), QStringLiteral("separator"));
        return result;
    }
    result.insert(QStringLiteral("label"), label(action->text()));
    if (!action->isEnabled()) {
        result.insert(QStringLiteral("enabled"), false);
    }
    if (action->menu()) {
        result.insert(QStringLiteral("children-display"), QStringLiteral("submenu"));
    }
    if (action->isCheckable()) {
        const bool radio = action->actionGroup() && action->actionGroup()->isExclusive();
        result.insert(QStringLiteral("toggle-type"),
                      radio ? QStringLiteral("radio") : QStringLiteral("checkmark"));
        result.insert(QStringLiteral("toggle-state"), action->isChecked() ? 1 : 0);
    }
    const QIcon icon = action->icon();
    if (!icon.isNull()) {
        // Encoded again only when the icon itself changed.
        if (entry.iconKey != icon.cacheKey() || entry.iconData.isEmpty()) {
            // The empty check in the condition also covers the first read, before any image
            // exists. The old bytes are cleared so that the buffer starts from nothing.
            entry.iconKey = icon.cacheKey();
            entry.iconData.clear();
            QBuffer buffer(&entry.iconData);
            buffer.open(QIODevice::WriteOnly);
            icon.pixmap(QSize(iconSide, iconSide)).save(&buffer, "PNG");
        }
        result.insert(QStringLiteral("icon-data"), entry.iconData);
    }
    return result;
}

// Builds the item for id and, below it, as many levels as depth allows. A negative depth means all
// levels and 0 none: with 1, the children are called with 0 and come back without their own
// children.
DBusMenuLayoutItem DBusMenuExporter::layoutOf(int id, QMenu* menu, int depth, const QStringList& names) {
    DBusMenuLayoutItem item;
    item.id = id;
    QVariantMap all = properties(id);
    if (id != 0) {
        // The full map is recorded even when the host asked for a few names, because flush
        // compares complete maps. This is done before the recursion, where idOf may insert into
        // entries_ and invalidate references into it.
        entries_[id].sent = all;
    }
    item.properties = only(all, names);
    if (!menu || depth == 0) {
        return item;
    }
    // A submenu is watched from the first time its children are read; one cut off by the depth
    // limit is not yet followed.
    watch(menu);
    const QList<QAction*> actions = menu->actions();
    for (QAction* action : actions) {
        const int childId = idOf(action);
        item.children << layoutOf(childId, action->menu(), depth < 0 ? -1 : depth - 1, names);
    }
    return item;
}

uint DBusMenuExporter::GetLayout(int parentId, int recursionDepth, const QStringList& propertyNames,
                                 DBusMenuLayoutItem& layout) {
    QMenu* menu = menuOf(parentId);
    if (!known(parentId)) {
        // QDBusContext can send an error only while a D-Bus call is being handled. A direct C++
        // caller just gets the revision, with its layout argument untouched.
        if (calledFromDBus()) {
            sendErrorReply(QDBusError::InvalidArgs, QStringLiteral("No such menu entry"));
        }
        return revision_;
    }
    layout = layoutOf(parentId, menu, recursionDepth, propertyNames);
    return revision_;
}

// Unknown ids are skipped, so the answer can be shorter than the request.
QList<DBusMenuItemProperties> DBusMenuExporter::GetGroupProperties(const QList<int>& ids,
                                                                   const QStringList& propertyNames) {
    QList<DBusMenuItemProperties> result;
    for (int id : ids) {
        if (!known(id)) {
            continue;
        }
        DBusMenuItemProperties item;
        item.id = id;
        const QVariantMap all = properties(id);
        if (id != 0) {
            entries_[id].sent = all;
        }
        item.properties = only(all, propertyNames);
        result << item;
    }
    return result;
}

// Unlike the group call, this leaves Entry::sent alone. A property that is not set is answered
// with an empty string, since a D-Bus variant cannot be without a type.
QDBusVariant DBusMenuExporter::GetProperty(int id, const QString& name) {
    if (!known(id)) {
        if (calledFromDBus()) {
            sendErrorReply(QDBusError::InvalidArgs, QStringLiteral("No such menu entry"));
        }
        return QDBusVariant(QVariant(QString()));
    }
    return QDBusVariant(properties(id).value(name, QString()));
}

void DBusMenuExporter::Event(int id, const QString& eventId, const QDBusVariant&, uint) {
    handleEvent(id, eventId);
}

// Returns the ids that are not known. A known id counts as handled even when its event name is one
// that handleEvent ignores.
QList<int> DBusMenuExporter::EventGroup(const QList<DBusMenuEvent>& events) {
    QList<int> errors;
    for (const DBusMenuEvent& event : events) {
        if (!handleEvent(event.id, event.eventId)) {
            errors << event.id;
        }
    }
    return errors;
}

bool DBusMenuExporter::handleEvent(int id, const QString& eventId) {
    if (!known(id)) {
        return false;
    }
    QMenu* menu = menuOf(id);
    if (eventId == QLatin1String("clicked")) {
        QAction* action = entries_.value(id).action;
        // Entries that open a submenu are not triggered. The action is the timer's context object,
        // so if it is deleted before the timer fires, the trigger is dropped.
        if (action && !menu && action->isEnabled()) {
            // After the call's answer, never inside it.
            QTimer::singleShot(0, action, [action] { action->trigger(); });
        }
    } else if (eventId == QLatin1String("opened") && menu) {
        // The flag is read and reset only for the root. After AboutToShow(0) has announced the
        // opening, the following "opened" clears the flag and emits nothing; an "opened" that
        // comes alone finds it false and announces.
        const bool announced = menu == &menu_ && std::exchange(openingAnnounced_, false);
        if (!announced) {
            announceOpening(menu);
        }
    } else if (eventId == QLatin1String("closed") && menu) {
        openingAnnounced_ = false;
        emit menu->aboutToHide();
    }
    return true;
}

bool DBusMenuExporter::AboutToShow(int id) {
    // Hosts ask this, then send "opened", or send only one of the two: the opening is announced once.
    if (id == 0 && !openingAnnounced_) {
        announceOpening(&menu_);
        openingAnnounced_ = true;
    }
    // False tells the host that it need not fetch the layout again now: what the announcement
    // changed is reported by the signals from flush.
    return false;
}

QList<int> DBusMenuExporter::AboutToShowGroup(const QList<int>& ids, QList<int>& idErrors) {
    for (int id : ids) {
        if (!known(id)) {
            idErrors << id;
        } else {
            AboutToShow(id);
        }
    }
    return {};
}

void DBusMenuExporter::announceOpening(QMenu* menu) {
    // What Qt's own menu announces before it shows: the rows are brought up to date.
    emit menu->aboutToShow();
}

// Only takes notes; the event goes on to the menu through the base class, which does not block it.
bool DBusMenuExporter::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::ActionAdded:
    case QEvent::ActionRemoved: {
        auto* menu = static_cast<QMenu*>(watched);
        // A submenu is named by the id of the action that opens it. If that action has no id, 0 is
        // used and the whole menu counts as changed.
        changedLayouts_.insert(menu == &menu_ ? 0 : ids_.value(menu->menuAction(), 0));
        schedule();
        break;
    }
    case QEvent::ActionChanged: {
        // An action without an id has not been given to the host, so there is nothing to correct.
        const auto found = ids_.constFind(static_cast<QActionEvent*>(event)->action());
        if (found != ids_.constEnd()) {
            changedEntries_.insert(*found);
            schedule();
        }
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void DBusMenuExporter::schedule() {
    // Changes made while the timer is already running join the same flush.
    if (!flushTimer_.isActive()) {
        flushTimer_.start();
    }
}

void DBusMenuExporter::flush() {
    QList<DBusMenuItemProperties> updated;
    QList<DBusMenuItemKeys> removed;
    for (int id : std::as_const(changedEntries_)) {
        const auto found = entries_.find(id);
        // An entry the host never read comes with the layout it is in.
        if (found == entries_.end() || !found->action || found->sent.isEmpty()) {
            continue;
        }
        // Both directions are compared. A new or different value goes into changed, as a key
        // missing from sent yields an invalid QVariant. A key that has vanished goes into gone:
        // when a disabled action is enabled again, its "enabled" key disappears and the host
        // returns to the default.
        const QVariantMap now = properties(id);
        Entry& entry = entries_[id];
        DBusMenuItemProperties changed{id, {}};
        DBusMenuItemKeys gone{id, {}};
        for (auto it = now.constBegin(); it != now.constEnd(); ++it) {
            if (entry.sent.value(it.key()) != it.value()) {
                changed.properties.insert(it.key(), it.value());
            }
        }
        for (auto it = entry.sent.constBegin(); it != entry.sent.constEnd(); ++it) {
            if (!now.contains(it.key())) {
                gone.names << it.key();
            }
        }
        entry.sent = now;
        if (!changed.properties.isEmpty()) {
            updated << changed;
        }
        if (!gone.names.isEmpty()) {
            removed << gone;
        }
    }
    // Emptied before the signals go out, so that changes made by a connected slot are kept for the
    // next flush.
    changedEntries_.clear();
    if (!updated.isEmpty() || !removed.isEmpty()) {
        ++changesSent_;
        emit ItemsPropertiesUpdated(updated, removed);
    }
    if (!changedLayouts_.isEmpty()) {
        // Raised before the signal, so a GetLayout call made in answer to it returns the same
        // number. Property changes alone leave the revision as it is. If menus 3 and 5 both
        // changed, parent is 0.
        ++revision_;
        // One parent that holds every change: the root when several menus changed.
        const int parent = changedLayouts_.size() == 1 ? *changedLayouts_.constBegin() : 0;
        changedLayouts_.clear();
        ++changesSent_;
        emit LayoutUpdated(revision_, parent);
    }
}
