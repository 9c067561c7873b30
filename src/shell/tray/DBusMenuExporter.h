#pragma once

#include "DBusTrayTypes.h"
#include "PointerGrabWait.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimer>

#include <chrono>
#include <optional>

class QAction;
class QMenu;

// Exports a QMenu and its submenus over DBusMenu (com.canonical.dbusmenu), for a tray host that
// draws the menu itself. Each action is one entry with a stable id; labels are written as they
// show (no access-key mark: every "_" doubled, Qt's "&&" as "&"; a text's lines on one line, joined
// by " – "); icons go as PNG images; a
// disabled action is an inert entry. Changes are gathered on the event loop's next turn and sent
// as they are: the changed properties of the changed entries, a new layout only where actions
// came, went or moved, nothing when nothing changed. An action the host would otherwise show out
// of order is sent as a new entry (a new id), so that every host shows the rows in the menu's
// order however it applies a move (HostMenuOrder).
//
// The host's opening and closing of the menu arrive as the menus' aboutToShow and aboutToHide, as
// if Qt had shown the menu. Hosts tell an opening in their own ways (AboutToShow, AboutToShowGroup,
// the "opened" event, or one of them followed by another): each opening is announced once. The
// answer to AboutToShow(Group) waits until what the opening set off is in the export (its changes
// sent, no MenuOpeningHold left on the menu), at most openingWait, and says whether rows changed
// meanwhile; a host that never sends "opened" never sends "closed" either, so for it the menu's
// closing is announced once the opening is answered. A click triggers the action.
//
// While the host's menu is open, a host that tells its opening and closing ("opened", "closed":
// GNOME Shell, Plasma) gets the changes at the menu's closing or the next opening, where it lays
// the menu out anew: Plasma keeps an open menu where it placed it, and rows that came while it was
// open ran it off the screen (13 rows to 21 ended 153 px below it); GNOME Shell took eight rows
// into its open menu but lost the version row and showed two rows of the top again at its bottom.
// A host that tells no closing (xfce4-panel) gets them as they come: its menu's window keeps its
// height and scrolls.
//
// A host that reads the menu one level at a time (Plasma: GetLayout at depth 1) fetches a
// submenu's rows only once the submenu has popped up, and places it by its size then: an empty
// submenu beside a menu at the screen's right edge opened off the screen and was filled there.
// Each submenu whose rows the host has not read as they are now, in a layout it read without
// them, is announced to it at once (LayoutUpdated with the submenu as the parent), so that it has
// the rows before it opens the submenu; an AboutToShow of a submenu the host lacks the rows of
// says the rows changed. What was read is kept for each reader (each caller on the bus, by its
// unique name): the submenus it read, what it last received of each row (a changed row's
// properties are sent while any reader lacks them), the rows of each menu as it holds them (a row
// is renewed by what that reader would have to move; a reader left holding a renewed row is told
// to read the menu again) and the revision it read, so that another reader of the menu (a second
// tray, a dock, an inspection tool) neither passes for the host nor takes its changes; a reader is
// forgotten when its name leaves the bus.
//
// What the export learnt of a host (whether it tells its opening and closing, the layout it read)
// is forgotten when the host changes (forgetHost), so that a host that tells no closing gets
// changes at once after one that did.
class DBusMenuExporter : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.canonical.dbusmenu")
    Q_PROPERTY(uint Version READ version)
    Q_PROPERTY(QString TextDirection READ textDirection)
    Q_PROPERTY(QString Status READ status)
    Q_PROPERTY(QStringList IconThemePath READ iconThemePath)

public:
    static inline const QString objectPath = QStringLiteral("/MenuBar");
    // The side of an entry's image, in pixels.
    static constexpr int iconSide = 16;

    // How long the answer to a host's AboutToShow waits at most for the rows of the opening.
    static constexpr std::chrono::milliseconds defaultOpeningWait{100};

    // grabCheck: how often a host's open menu is checked for its end where the host tells none.
    explicit DBusMenuExporter(QMenu& menu, std::chrono::milliseconds openingWait = defaultOpeningWait,
                              std::chrono::milliseconds grabCheck = PointerGrabWait::defaultInterval,
                              QObject* parent = nullptr);
    ~DBusMenuExporter() override;

    // Puts the menu on the connection at objectPath.
    bool exportOn(QDBusConnection connection);

    uint version() const { return 3; }
    QString textDirection() const;
    QString status() const { return QStringLiteral("normal"); }
    QStringList iconThemePath() const { return {}; }

    // An action's text in Qt's form ("&&" an ampersand, a lone "&" a mnemonic) as a DBusMenu label
    // with no access key, on one line.
    static QString label(const QString& actionText);

    // Draws every entry's image again and sends those that changed (the host's menu background
    // became known or changed: MenuGlyphEngine::setHostMenuBackground).
    void redrawImages();

    // Whether the host has the menu as it is meant to show now: the layout was read, and every
    // reader that read it read it since its last change, no change waits to be sent (but those
    // held while its menu is open) and no opening waits for its answer.
    bool hostUpToDate() const;
    // How many readers' reads are kept (one for each caller on the bus that read the menu).
    qsizetype readersKept() const { return readers_.size(); }
    // Whether changes wait for the closing of the host's open menu (see above).
    bool holdsChanges() const { return menuOpen_ && hostSendsOpened_; }

    // Another host (or none) shows the menu now: what was learnt of the previous one goes, and
    // what waited for its menu's closing is sent.
    void forgetHost();

public slots:
    Q_SCRIPTABLE uint GetLayout(int parentId, int recursionDepth, const QStringList& propertyNames,
                                DBusMenuLayoutItem& layout);
    Q_SCRIPTABLE QList<DBusMenuItemProperties> GetGroupProperties(const QList<int>& ids,
                                                                  const QStringList& propertyNames);
    Q_SCRIPTABLE QDBusVariant GetProperty(int id, const QString& name);
    Q_SCRIPTABLE void Event(int id, const QString& eventId, const QDBusVariant& data, uint timestamp);
    Q_SCRIPTABLE QList<int> EventGroup(const QList<DBusMenuEvent>& events);
    Q_SCRIPTABLE bool AboutToShow(int id);
    Q_SCRIPTABLE QList<int> AboutToShowGroup(const QList<int>& ids, QList<int>& idErrors);

signals:
    Q_SCRIPTABLE void ItemsPropertiesUpdated(const QList<DBusMenuItemProperties>& updatedProps,
                                             const QList<DBusMenuItemKeys>& removedProps);
    Q_SCRIPTABLE void LayoutUpdated(uint revision, int parent);
    Q_SCRIPTABLE void ItemActivationRequested(int id, uint timestamp);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // What announced the root menu's opening that is under way.
    enum class Announced { nothing, byAboutToShow, byOpened };

    // A call to AboutToShow(Group) waiting for its answer.
    struct Waiting {
        QDBusMessage call;
        QDBusConnection connection;
        quint64 changesBefore = 0;       // the change signals sent before it came
        std::optional<QList<int>> group; // AboutToShowGroup's ids
        QList<int> lacking;              // the submenus among them whose rows the host lacked
    };

    // What one reader of the menu (a caller on the bus, by its unique name; the empty name for a
    // call from this process) has of it.
    struct Reader {
        QSet<int> submenusRead;               // the submenus whose rows it read since they last changed
        QSet<int> submenusToFill;             // those it read a layout without and lacks the rows of
        QSet<int> submenusAnnounced;          // those announced to it since their rows last changed
        QHash<int, QVariantMap> sent;         // per entry, the properties it last received
        QHash<int, QList<int>> shownChildren; // per menu, the entries of the layout it last read
        uint revisionRead = 0;                // the layout's revision it last read; 0: none
    };

    struct Entry {
        QPointer<QAction> action;
        qint64 iconKey = 0; // the icon whose image is in iconData
        QByteArray iconData;
    };

    // Whether id is the root or an entry whose action still exists.
    bool known(int id) const;
    // The named properties (all of them when no name is given).
    static QVariantMap only(const QVariantMap& properties, const QStringList& names);
    int idOf(QAction* action);
    // Drops what is kept of an entry that went or was renewed.
    void forgetEntry(int id);
    // A new id for the action, and for the actions of its submenu.
    void renew(QAction* action);
    // The ids of a menu's actions as the reader gets them next: those it would put out of order
    // are renewed (HostMenuOrder), and the other readers that hold them are to read the menu again.
    QList<int> idsInHostOrder(int parentId, const QList<QAction*>& actions, Reader& reader);
    QMenu* menuOf(int id) const;
    QVariantMap properties(int id);
    DBusMenuLayoutItem layoutOf(int id, QMenu* menu, int depth, const QStringList& names, Reader& reader);
    // The caller's record, made (and its name watched) at its first call.
    Reader& callingReader();
    // The submenu's rows, as no reader has them (they changed, or the entry went).
    void forgetRead(int id);
    // Tells each reader of the submenus it read a layout without whose rows it lacks (see above).
    void announceUnreadSubmenus();
    void watch(QMenu* menu);
    void schedule();
    void flush();
    bool handleEvent(int id, const QString& eventId);
    void opening(Announced by);
    // Answers the call once the opening's rows are in the export (later, when it came over D-Bus).
    void answerWhenSettled(const QList<int>& ids, std::optional<QList<int>> group = std::nullopt);
    void checkAnswers();
    bool settled() const;
    void answerAll();
    void replyError(const QString& message);

    QMenu& menu_;
    QHash<QAction*, int> ids_;
    QHash<int, Entry> entries_;
    QHash<QString, Reader> readers_;   // by the reader's bus name
    QDBusServiceWatcher readersOnBus_; // their names, to forget a reader that left the bus
    QSet<QMenu*> watched_;
    QSet<int> changedEntries_;
    QSet<int> changedLayouts_;
    QTimer flushTimer_;
    QTimer openingWait_;
    // A host that tells no closing: its menu's grab of the pointer (see answerAll).
    PointerGrabWait menuGrab_;
    int nextId_ = 1;
    uint revision_ = 1;
    quint64 changesSent_ = 0;
    QList<Waiting> waiting_;
    Announced announced_ = Announced::nothing;
    bool hostSendsOpened_ = false;
    bool openingUnanswered_ = false; // a root opening announced and not answered yet
    bool menuOpen_ = false;          // from an opening's answer to the menu's closing
    bool checkPosted_ = false;
};
