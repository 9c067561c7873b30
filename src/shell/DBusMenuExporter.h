#pragma once

#include "DBusTrayTypes.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimer>

class QAction;
class QMenu;

// Exports a QMenu and its submenus over DBusMenu (com.canonical.dbusmenu), for a tray host that
// draws the menu itself. Each action is one entry with a stable id; labels are written as they
// show (no access-key mark: every "_" doubled, Qt's "&&" as "&"); icons go as PNG images; a
// disabled action is an inert entry. Changes are gathered on the event loop's next turn and sent
// as they are: the changed properties of the changed entries, a new layout only where actions
// came or went, nothing when nothing changed.
//
// The host's opening and closing of the menu arrive as the menus' aboutToShow and aboutToHide, as
// if Qt had shown the menu; a click triggers the action.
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

    explicit DBusMenuExporter(QMenu& menu, QObject* parent = nullptr);
    ~DBusMenuExporter() override;

    // Puts the menu on the connection at objectPath.
    bool exportOn(QDBusConnection connection);

    // How many change signals were sent (a measure of what reached the host).
    int changesSent() const { return changesSent_; }

    uint version() const { return 3; }
    QString textDirection() const;
    QString status() const { return QStringLiteral("normal"); }
    QStringList iconThemePath() const { return {}; }

    // An action's text in Qt's form ("&&" an ampersand, a lone "&" a mnemonic) as a DBusMenu label
    // with no access key.
    static QString label(const QString& actionText);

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
    struct Entry {
        QPointer<QAction> action;
        QVariantMap sent;   // the properties the host last received
        qint64 iconKey = 0; // the icon whose image is in iconData
        QByteArray iconData;
    };

    // Whether id is the root or an entry whose action still exists.
    bool known(int id) const;
    // The named properties (all of them when no name is given).
    static QVariantMap only(const QVariantMap& properties, const QStringList& names);
    int idOf(QAction* action);
    QMenu* menuOf(int id) const;
    QVariantMap properties(int id);
    DBusMenuLayoutItem layoutOf(int id, QMenu* menu, int depth, const QStringList& names);
    void watch(QMenu* menu);
    void schedule();
    void flush();
    bool handleEvent(int id, const QString& eventId);
    void announceOpening(QMenu* menu);

    QMenu& menu_;
    QHash<QAction*, int> ids_;
    QHash<int, Entry> entries_;
    QSet<QMenu*> watched_;
    QSet<int> changedEntries_;
    QSet<int> changedLayouts_;
    QTimer flushTimer_;
    int nextId_ = 1;
    uint revision_ = 1;
    int changesSent_ = 0;
    bool openingAnnounced_ = false;
};
