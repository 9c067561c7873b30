/*
 * Serves a QMenu over D-Bus to hosts that draw it themselves. Actions get numeric ids when a
 * layout first holds them, and for each calling connection a Reader records what it was sent and
 * which submenus it has read. An event filter on the menus collects changes in two sets, and
 * flush() later turns them into signals by comparing with those records. A host's call that
 * announces an opening is answered late, once the rows it brings up to date have settled or a time
 * limit ends. Changes that come while the menu is open wait for its closing.
 */
#include "DBusMenuExporter.h"

#include "HostMenuOrder.h"
#include "MenuGlyphEngine.h"
#include "MenuOpeningHold.h"

#include <QAction>
#include <QActionEvent>
#include <QActionGroup>
#include <QBuffer>
#include <QGuiApplication>
#include <QMenu>

DBusMenuExporter::DBusMenuExporter(QMenu& menu, std::chrono::milliseconds openingWait,
                                   std::chrono::milliseconds grabCheck, QObject* parent)
    : QObject(parent)
    , menu_(menu)
    , menuGrab_(grabCheck) {
    registerDBusTrayTypes();
    // Single-shot without delay: the changes made in one turn of the event loop gather into one
    // flush().
    flushTimer_.setSingleShot(true);
    flushTimer_.setInterval(0);
    connect(&flushTimer_, &QTimer::timeout, this, &DBusMenuExporter::flush);
    // The longest an opening call waits: when this runs out, it is answered even if the rows have
    // not settled.
    openingWait_.setSingleShot(true);
    openingWait_.setInterval(openingWait);
    connect(&openingWait_, &QTimer::timeout, this, &DBusMenuExporter::answerAll);
    // For a host that tells no closing, the end of the wait stands in for it: the signal runs the
    // same aboutToHide handler, below, as a told closing does.
    connect(&menuGrab_, &PointerGrabWait::done, this, [this] { emit menu_.aboutToHide(); });
    readersOnBus_.setWatchMode(QDBusServiceWatcher::WatchForUnregistration);
    connect(&readersOnBus_, &QDBusServiceWatcher::serviceUnregistered, this, [this](const QString& name) {
        // Readers are kept by connection name, so a record is dropped with its connection;
        // otherwise it would stay and go on counting in hostUpToDate().
        readersOnBus_.removeWatchedService(name);
        readers_.remove(name);
    });
    connect(&menu_, &QMenu::aboutToHide, this, [this] {
        // The flag is cleared as it is read, so a second aboutToHide for the same opening
        // schedules nothing.
        if (std::exchange(menuOpen_, false)) {
            schedule(); // the changes held while it was open
        }
    });
    // The root is watched from the start; submenus are added as layoutOf() reaches them.
    watch(&menu_);
}

DBusMenuExporter::~DBusMenuExporter() {
    for (QMenu* menu : std::as_const(watched_)) {
        menu->removeEventFilter(this);
    }
}

bool DBusMenuExporter::exportOn(QDBusConnection connection) {
    // The watcher has to be on the readers' own bus to see them leave, and is set before the
    // object can be called there.
    readersOnBus_.setConnection(connection);
    return connection.registerObject(
        objectPath, this, QDBusConnection::ExportScriptableContents | QDBusConnection::ExportAllProperties);
}

QString DBusMenuExporter::textDirection() const {
    return QGuiApplication::layoutDirection() == Qt::RightToLeft ? QStringLiteral("rtl")
                                                                 : QStringLiteral("ltr");
}

// Translates Qt's mnemonic marks into the host's convention, where a single underscore marks the
// access key and a literal one is doubled: "&Save && my_file" becomes "Save & my__file".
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
        } else if (c == QLatin1Char('\n')) {
            // Hosts do not agree on a row of two lines (Plasma's keeps one line's height and draws
            // the second over the next row): one line, its parts joined by a dash.
            result += QStringLiteral(" \u2013 ");
        } else {
            result += c;
        }
    }
    return result;
}

// Id 0 is the root menu, which has no QAction. Any other id counts as known only while its entry
// has an action, so an id that was renewed or whose action was destroyed is refused.
bool DBusMenuExporter::known(int id) const {
    return id == 0 || entries_.value(id).action;
}

// An empty list of names asks for all properties; a name the entry lacks is left out instead of
// being sent with an empty value.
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

int DBusMenuExporter::idOf(QAction* action) {
    const auto found = ids_.constFind(action);
    if (found != ids_.constEnd()) {
        return *found;
    }
    // Ids count upwards and are not handed out again, so a host that still holds an old id cannot
    // reach a different action with it.
    const int id = nextId_++;
    ids_.insert(action, id);
    entries_.insert(id, Entry{action, 0, {}});
    // The pointer serves only as a key here, since the action is already being destroyed. The id
    // is looked up at that moment, so this one connection also covers an id that renew() gave
    // later.
    connect(action, &QObject::destroyed, this, [this, action] { forgetEntry(ids_.take(action)); });
    return id;
}

// Gives an action a fresh id, so that to a host it is a new row. The actions of its submenu
// follow, each with its own new id; an action that has no id yet is passed over together with what
// is under it.
void DBusMenuExporter::renew(QAction* action) {
    const auto found = ids_.find(action);
    if (found == ids_.end()) {
        return;
    }
    forgetEntry(*found);
    *found = nextId_++;
    entries_.insert(*found, Entry{action, 0, {}});
    if (QMenu* submenu = action->menu()) {
        const QList<QAction*> actions = submenu->actions();
        for (QAction* child : actions) {
            renew(child);
        }
    }
}

// Clears an id from the shared and the per-reader records. The mapping in ids_ is left to the
// caller: renew() overwrites it and the destroyed handler takes it out.
void DBusMenuExporter::forgetEntry(int id) {
    entries_.remove(id);
    changedEntries_.remove(id);
    for (Reader& reader : readers_) {
        reader.submenusToFill.remove(id);
        reader.sent.remove(id);
        reader.shownChildren.remove(id);
    }
    forgetRead(id);
}

// Marks a submenu's rows as unread for all readers. Dropping the announced mark as well is what
// lets the submenu be announced once more after a change.
void DBusMenuExporter::forgetRead(int id) {
    for (Reader& reader : readers_) {
        reader.submenusRead.remove(id);
        reader.submenusAnnounced.remove(id);
    }
}

// Finds the caller's record, or starts one and watches its connection. A call from within the
// process has no sender and shares the record with the empty name, which is not watched.
DBusMenuExporter::Reader& DBusMenuExporter::callingReader() {
    const QString name = calledFromDBus() ? message().service() : QString();
    const auto found = readers_.find(name);
    if (found != readers_.end()) {
        return *found;
    }
    if (!name.isEmpty()) {
        readersOnBus_.addWatchedService(name);
    }
    return readers_[name];
}

// Null means either an unknown id or a plain row without a submenu, so callers that must tell
// these apart ask known() too.
QMenu* DBusMenuExporter::menuOf(int id) const {
    if (id == 0) {
        return &menu_;
    }
    const Entry entry = entries_.value(id);
    return entry.action ? entry.action->menu() : nullptr;
}

void DBusMenuExporter::watch(QMenu* menu) {
    // A menu is reached again with each layout; without this test every pass would add another
    // destroyed connection.
    if (watched_.contains(menu)) {
        return;
    }
    watched_.insert(menu);
    menu->installEventFilter(this);
    connect(menu, &QObject::destroyed, this, [this, menu] { watched_.remove(menu); });
}

// Lists only what differs from the protocol's defaults: a visible, enabled row has neither
// "visible" nor "enabled". A property can therefore vanish from the map when it returns to its
// default, which flush() has to report as a removal.
QVariantMap DBusMenuExporter::properties(int id) {
    QVariantMap result;
    if (id == 0) {
        result.insert(QStringLiteral("children-display"), QStringLiteral("submenu"));
        return result;
    }
    // A reference, so that the encoded icon stays in the entry. The lookup would insert an entry
    // for an unknown id, so callers make sure of the id first.
    Entry& entry = entries_[id];
    QAction* action = entry.action;
    if (!action) {
        return result;
    }
    if (!action->isVisible()) {
        result.insert(QStringLiteral("visible"), false);
    }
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
            entry.iconKey = icon.cacheKey();
            entry.iconData.clear();
            QBuffer buffer(&entry.iconData);
            buffer.open(QIODevice::WriteOnly);
            MenuGlyphEngine::forHostMenu(icon, QSize(iconSide, iconSide)).save(&buffer, "PNG");
        }
        result.insert(QStringLiteral("icon-data"), entry.iconData);
    }
    return result;
}

// Builds the item for one entry and, as far as depth allows, its children; a negative depth has no
// limit. With depth 1 at the root, the answer holds the root and its rows, while each submenu
// among them is given without rows.
DBusMenuLayoutItem DBusMenuExporter::layoutOf(int id, QMenu* menu, int depth, const QStringList& names,
                                              Reader& reader) {
    DBusMenuLayoutItem item;
    item.id = id;
    QVariantMap all = properties(id);
    if (id != 0) {
        reader.sent.insert(id, all);
    }
    item.properties = only(all, names);
    if (!menu) {
        return item;
    }
    if (depth == 0) {
        // The host now knows of a submenu but not its rows. It is noted here for
        // announceUnreadSubmenus(), unless this reader has read the rows before.
        if (id != 0 && !reader.submenusRead.contains(id)) {
            reader.submenusToFill.insert(id);
        }
        return item;
    }
    if (id != 0) {
        reader.submenusRead.insert(id);
        reader.submenusToFill.remove(id);
        reader.submenusAnnounced.remove(id);
    }
    // Watched before its actions are read, so later additions and removals are noticed.
    watch(menu);
    const QList<QAction*> actions = menu->actions();
    const QList<int> childIds = idsInHostOrder(id, actions, reader);
    for (qsizetype i = 0; i < actions.size(); ++i) {
        item.children << layoutOf(childIds[i], actions[i]->menu(), depth < 0 ? -1 : depth - 1, names, reader);
    }
    return item;
}

// Returns the ids for the actions, index for index, as layoutOf() walks both lists together.
// Despite the order in its name it moves no row: where the reader's last shown list calls for it,
// entries get new ids in their places.
QList<int> DBusMenuExporter::idsInHostOrder(int parentId, const QList<QAction*>& actions, Reader& reader) {
    QList<int> childIds;
    for (QAction* action : actions) {
        childIds << idOf(action);
    }
    const auto shown = reader.shownChildren.constFind(parentId);
    if (shown != reader.shownChildren.constEnd()) {
        const QList<int> renewed = HostMenuOrder::entriesToRenew(*shown, childIds);
        // The ids are common to all readers, so renewing one for this reader takes it from any
        // other that was shown it.
        for (Reader& other : readers_) {
            const QList<int> held = other.shownChildren.value(parentId);
            if (&other != &reader && std::any_of(renewed.cbegin(), renewed.cend(),
                                                 [&held](int id) { return held.contains(id); })) {
                // Its rows of the menu are gone: it is told, as of a change.
                other.submenusRead.remove(parentId);
                other.submenusAnnounced.remove(parentId);
                changedLayouts_.insert(parentId);
                schedule();
            }
        }
        for (int renewedId : renewed) {
            const qsizetype at = childIds.indexOf(renewedId);
            renew(actions[at]);
            childIds[at] = ids_.value(actions[at]);
        }
    }
    // Kept after the renewals, so the next read is compared with the ids this answer really
    // carries.
    reader.shownChildren.insert(parentId, childIds);
    return childIds;
}

uint DBusMenuExporter::GetLayout(int parentId, int recursionDepth, const QStringList& propertyNames,
                                 DBusMenuLayoutItem& layout) {
    QMenu* menu = menuOf(parentId);
    if (!known(parentId)) {
        replyError(QStringLiteral("No such menu entry"));
        return revision_;
    }
    Reader& reader = callingReader();
    layout = layoutOf(parentId, menu, recursionDepth, propertyNames, reader);
    // Set for a partial read too; what such a read left out stands in submenusToFill, and
    // hostUpToDate() looks at both.
    reader.revisionRead = revision_;
    if (!reader.submenusToFill.isEmpty()) {
        // After the answer: the host knows the submenu by then.
        QTimer::singleShot(0, this, &DBusMenuExporter::announceUnreadSubmenus);
    }
    return revision_;
}

void DBusMenuExporter::announceUnreadSubmenus() {
    QSet<int> announced; // the signal reaches every reader
    // A submenu that two readers lack is marked as announced for both but signalled once.
    for (Reader& reader : readers_) {
        for (int id : std::as_const(reader.submenusToFill)) {
            if (!reader.submenusAnnounced.contains(id) && menuOf(id)) {
                // Once per change of its rows: a host that reads the menu again on it is not set
                // going round.
                reader.submenusAnnounced.insert(id);
                if (!announced.contains(id)) {
                    announced.insert(id);
                    emit LayoutUpdated(revision_, id);
                }
            }
        }
    }
}

// Ids that are not known are left out of the answer without an error, so the result can be shorter
// than the request.
QList<DBusMenuItemProperties> DBusMenuExporter::GetGroupProperties(const QList<int>& ids,
                                                                   const QStringList& propertyNames) {
    QList<DBusMenuItemProperties> result;
    QList<int> chosen = ids;
    if (chosen.isEmpty()) {
        // No id: every entry.
        chosen = entries_.keys();
        // The answer then has a fixed order: the root first, the others by rising id.
        std::sort(chosen.begin(), chosen.end());
        chosen.prepend(0);
    }
    Reader& reader = callingReader();
    for (int id : std::as_const(chosen)) {
        if (!known(id)) {
            continue;
        }
        DBusMenuItemProperties item;
        item.id = id;
        const QVariantMap all = properties(id);
        if (id != 0) {
            reader.sent.insert(id, all);
        }
        item.properties = only(all, propertyNames);
        result << item;
    }
    return result;
}

QDBusVariant DBusMenuExporter::GetProperty(int id, const QString& name) {
    if (!known(id)) {
        replyError(QStringLiteral("No such menu entry"));
        return QDBusVariant(QVariant(QString()));
    }
    // A property at its default is absent from the map; an empty string goes out instead, since
    // D-Bus cannot carry an invalid variant.
    return QDBusVariant(properties(id).value(name, QString()));
}

void DBusMenuExporter::Event(int id, const QString& eventId, const QDBusVariant&, uint) {
    handleEvent(id, eventId);
}

// Returns the ids that do not exist and fails only when that is all of them: for 3 and an unknown
// 9 the answer is [9], for 9 alone it is an error. An empty list gives an empty answer.
QList<int> DBusMenuExporter::EventGroup(const QList<DBusMenuEvent>& events) {
    QList<int> errors;
    for (const DBusMenuEvent& event : events) {
        if (!handleEvent(event.id, event.eventId)) {
            errors << event.id;
        }
    }
    if (!events.isEmpty() && errors.size() == events.size()) {
        replyError(QStringLiteral("None of the menu entries exists"));
    }
    return errors;
}

// After sendErrorReply() Qt does not send the method's return value, so what callers return next
// matters only to a call from within the process.
void DBusMenuExporter::replyError(const QString& message) {
    if (calledFromDBus()) {
        sendErrorReply(QDBusError::InvalidArgs, message);
    }
}

// The result tells whether the entry exists, not whether anything was done: a click on a disabled
// row or an event of another name also gives true.
bool DBusMenuExporter::handleEvent(int id, const QString& eventId) {
    if (!known(id)) {
        return false;
    }
    QMenu* menu = menuOf(id);
    if (eventId == QLatin1String("clicked")) {
        QAction* action = entries_.value(id).action;
        // The host may click from rows it drew earlier, so the state is tested now. The action is
        // also the timer's context: if it is destroyed before the next turn, nothing is triggered.
        if (action && !menu && action->isEnabled()) {
            // After the call's answer, never inside it.
            QTimer::singleShot(0, action, [action] { action->trigger(); });
        }
    } else if (eventId == QLatin1String("opened") && menu == &menu_) {
        // Remembered beyond this opening: answerAll() then no longer waits for the pointer grab to
        // end, as this host tells the closing itself.
        hostSendsOpened_ = true;
        opening(Announced::byOpened);
    } else if (eventId == QLatin1String("opened") && menu) {
        emit menu->aboutToShow();
    } else if (eventId == QLatin1String("closed") && menu) {
        if (menu == &menu_) {
            // The pair ends with the closing, so the next opening counts as a first call whichever
            // way it is told.
            announced_ = Announced::nothing;
        }
        emit menu->aboutToHide();
    }
    return true;
}

void DBusMenuExporter::opening(Announced by) {
    // A host that tells one opening twice (AboutToShow and "opened", in either order) tells it
    // with the other call the second time; the same call twice is two openings.
    const bool secondOfPair = announced_ != Announced::nothing && announced_ != by;
    // AboutToShow followed by "opened" sets byAboutToShow, then resets to nothing and returns
    // below without updating the rows twice. Two AboutToShow calls in a row both go on to the
    // update.
    announced_ = secondOfPair ? Announced::nothing : by;
    if (secondOfPair) {
        if (by == Announced::byOpened) {
            menuGrab_.cancel(); // a host that tells "opened" tells the closing too
        }
        return;
    }
    menuGrab_.finish(); // the previous opening's closing comes first
    openingUnanswered_ = true;
    if (std::exchange(menuOpen_, false)) {
        schedule(); // what waited for a closing the host never told goes before the answer
    }
    // What Qt's own menu announces before it shows: the rows are brought up to date.
    emit menu_.aboutToShow();
}

bool DBusMenuExporter::AboutToShow(int id) {
    if (!known(id)) {
        replyError(QStringLiteral("No such menu entry"));
        return false;
    }
    if (id == 0) {
        opening(Announced::byAboutToShow);
    }
    answerWhenSettled({id});
    // This value reaches only a caller within the process; over D-Bus the delayed reply from
    // answerAll() takes its place.
    return false;
}

QList<int> DBusMenuExporter::AboutToShowGroup(const QList<int>& ids, QList<int>& idErrors) {
    QList<int> existing;
    for (int id : ids) {
        (known(id) ? existing : idErrors) << id;
    }
    if (!ids.isEmpty() && existing.isEmpty()) {
        replyError(QStringLiteral("None of the menu entries exists"));
        return {};
    }
    if (existing.contains(0)) {
        opening(Announced::byAboutToShow);
    }
    // The group goes along with all the requested ids, because answerAll() tests each again and
    // builds both lists of the reply itself.
    answerWhenSettled(existing, ids);
    return {};
}

void DBusMenuExporter::answerWhenSettled(const QList<int>& ids, std::optional<QList<int>> group) {
    if (!calledFromDBus()) {
        return;
    }
    // A submenu whose rows the host lacks is one it is to read again, as if they had changed.
    const Reader& reader = callingReader();
    QList<int> lacking;
    for (int id : ids) {
        if (id != 0 && menuOf(id) && !reader.submenusRead.contains(id)) {
            lacking << id;
        }
    }
    // Has to be set before the method returns, or Qt would send the returned value as the answer.
    setDelayedReply(true);
    // The count is taken before the opening's changes are sent, since flush() runs from a timer. A
    // higher count at answer time means that something changed in between.
    waiting_ << Waiting{message(), connection(), changesSent_, std::move(group), lacking};
    // The limit runs from the first waiting call; later ones join it without prolonging it.
    if (!openingWait_.isActive()) {
        openingWait_.start();
    }
    checkAnswers();
}

void DBusMenuExporter::checkAnswers() {
    // On a later turn of the event loop: the work the opening posted runs first.
    if (waiting_.isEmpty() || std::exchange(checkPosted_, true)) {
        return;
    }
    QTimer::singleShot(0, this, [this] {
        // Cleared first, so a new check can be posted. If the rows have not settled, none is
        // posted here: the next flush(), a property change on the menu or the time limit brings
        // the answer.
        checkPosted_ = false;
        if (settled()) {
            answerAll();
        }
    });
}

// A revisionRead of 0 stands for a reader that has not read a layout, for example one that only
// asked for a property; it does not stand in the way, but at least one other must have read the
// current revision in full.
bool DBusMenuExporter::hostUpToDate() const {
    const bool read = std::any_of(readers_.cbegin(), readers_.cend(),
                                  [](const Reader& reader) { return reader.revisionRead != 0; });
    const bool current = std::all_of(readers_.cbegin(), readers_.cend(), [this](const Reader& reader) {
        return reader.submenusToFill.isEmpty() &&
               (reader.revisionRead == 0 || reader.revisionRead == revision_);
    });
    return read && current && waiting_.isEmpty() && settled();
}

void DBusMenuExporter::forgetHost() {
    hostSendsOpened_ = false;
    announced_ = Announced::nothing;
    openingUnanswered_ = false;
    // Without these records the next host starts afresh: its first layout is compared with no
    // earlier one, so no id is renewed for it, and flush() has no sent values to correct.
    readers_.clear();
    readersOnBus_.setWatchedServices({});
    if (menuGrab_.waiting()) {
        menuGrab_.finish(); // the menu of a host that tells no closing: closed with the host
    } else if (menuOpen_) {
        emit menu_.aboutToHide(); // the held changes go
    }
}

// Held changes count as settled, because they wait for the closing: a submenu opened meanwhile
// would otherwise get its answer only at the time limit. Without such holding, both sets must be
// empty and no flush pending.
bool DBusMenuExporter::settled() const {
    return MenuOpeningHold::count(menu_) == 0 &&
           (holdsChanges() ||
            (!flushTimer_.isActive() && changedEntries_.isEmpty() && changedLayouts_.isEmpty()));
}

void DBusMenuExporter::answerAll() {
    openingWait_.stop();
    // Taken out before anything is sent, so no call is answered twice.
    const QList<Waiting> waiting = std::exchange(waiting_, {});
    for (const Waiting& each : waiting) {
        const bool changed = changesSent_ != each.changesBefore || !each.lacking.isEmpty();
        if (each.group) {
            // The entries whose menus to read again, and those that went while the call waited.
            QList<int> updates;
            QList<int> errors;
            for (int id : *each.group) {
                if (!known(id)) {
                    // The count does not tell which menu changed, so one change makes every known
                    // id of the group count as updated; a lacking submenu is listed even without a
                    // change.
                    errors << id;
                } else if (changesSent_ != each.changesBefore || each.lacking.contains(id)) {
                    updates << id;
                }
            }
            each.connection.send(each.call.createReply(
                QVariantList{QVariant::fromValue(updates), QVariant::fromValue(errors)}));
        } else {
            each.connection.send(each.call.createReply(QVariant(changed)));
            if (changed) {
                // A host that reads the menu again on a true answer then passes over the entry's
                // next LayoutUpdated, as the one that told of what it read (Plasma): this is that
                // one, so that the next real change is not passed over.
                emit LayoutUpdated(revision_, each.call.arguments().value(0).toInt());
            }
        }
    }
    // The menu counts as open only from the answer on, so the changes of the opening itself still
    // go out before it. An answer for a submenu alone finds the flag already cleared and does not
    // mark the menu open.
    if (!waiting.isEmpty() && std::exchange(openingUnanswered_, false)) {
        menuOpen_ = true;
    }
    // A host that never sends "opened" sends no "closed" either: its menu counts as closed once its
    // grab of the pointer ends, so that what waits for the closing (a window to bring back) is
    // neither left waiting nor brought while the menu is open.
    if (!waiting.isEmpty() && !hostSendsOpened_ && announced_ == Announced::byAboutToShow) {
        menuGrab_.start();
    }
}

bool DBusMenuExporter::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::ActionAdded:
    case QEvent::ActionRemoved: {
        auto* menu = static_cast<QMenu*>(watched);
        // A submenu is known by the id of the action that opens it; one whose action has no id is
        // reported as a change of the root.
        const int id = menu == &menu_ ? 0 : ids_.value(menu->menuAction(), 0);
        changedLayouts_.insert(id);
        forgetRead(id);
        schedule();
        break;
    }
    case QEvent::ActionChanged: {
        const auto found = ids_.constFind(static_cast<QActionEvent*>(event)->action());
        // An action without an id has not been in any layout yet, so no host has a copy to
        // correct.
        if (found != ids_.constEnd()) {
            changedEntries_.insert(*found);
            schedule();
        }
        break;
    }
    case QEvent::DynamicPropertyChange:
        if (watched == &menu_) {
            checkAnswers(); // a hold may have gone
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void DBusMenuExporter::redrawImages() {
    for (auto entry = entries_.begin(); entry != entries_.end(); ++entry) {
        if (!entry->iconData.isEmpty()) {
            // The icon's cache key may be unchanged, so emptying the data is what makes
            // properties() encode the image again. Entries without an encoded image are passed
            // over.
            entry->iconData.clear();
            changedEntries_.insert(entry.key());
        }
    }
    if (!changedEntries_.isEmpty()) {
        schedule();
    }
}

void DBusMenuExporter::schedule() {
    if (!flushTimer_.isActive()) {
        flushTimer_.start();
    }
}

void DBusMenuExporter::flush() {
    // Both sets stay as they are on this return; the closing schedules another flush that sends
    // them.
    if (holdsChanges()) {
        checkAnswers(); // a submenu's opening is answered all the same
        return;
    }
    QList<DBusMenuItemProperties> updated;
    QList<DBusMenuItemKeys> removed;
    for (int id : std::as_const(changedEntries_)) {
        const auto found = entries_.constFind(id);
        if (found == entries_.constEnd() || !found->action) {
            continue;
        }
        const QVariantMap now = properties(id);
        // One signal for every reader: what any of them lacks. A reader that never read the entry
        // gets it with the layout it is in.
        DBusMenuItemProperties changed{id, {}};
        DBusMenuItemKeys gone{id, {}};
        for (Reader& reader : readers_) {
            const auto sent = reader.sent.find(id);
            if (sent == reader.sent.end()) {
                continue;
            }
            for (auto it = now.constBegin(); it != now.constEnd(); ++it) {
                // Compared by value, so a text that changed and changed back sends nothing. A name
                // the reader was not sent yields an invalid value, which differs and is included.
                if (sent->value(it.key()) != it.value()) {
                    changed.properties.insert(it.key(), it.value());
                }
            }
            for (auto it = sent->constBegin(); it != sent->constEnd(); ++it) {
                // When a disabled row is enabled, "enabled" leaves the map; naming it as gone
                // returns the host to its default of true.
                if (!now.contains(it.key()) && !gone.names.contains(it.key())) {
                    gone.names << it.key();
                }
            }
            *sent = now;
        }
        if (!changed.properties.isEmpty()) {
            updated << changed;
        }
        if (!gone.names.isEmpty()) {
            removed << gone;
        }
    }
    changedEntries_.clear();
    if (!updated.isEmpty() || !removed.isEmpty()) {
        ++changesSent_;
        emit ItemsPropertiesUpdated(updated, removed);
    }
    if (!changedLayouts_.isEmpty()) {
        ++revision_;
        // One parent that holds every change: the root when several menus changed.
        const int parent = changedLayouts_.size() == 1 ? *changedLayouts_.constBegin() : 0;
        changedLayouts_.clear();
        // Counted besides the revision, as answerAll() must notice property changes too, which
        // leave the revision alone.
        ++changesSent_;
        emit LayoutUpdated(revision_, parent);
    }
    // Nothing is pending now, so the calls that waited for these signals can be answered after
    // them.
    checkAnswers();
}
