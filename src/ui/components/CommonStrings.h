#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The nine short texts that many windows share, from the default string table ("Localizable").
// Each is looked up once, on first use (thread-safe), and kept for the life of the process; a
// missing entry shows the key. In QML: CommonStrings.cancel and so on.
class CommonStrings : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString ok READ ok CONSTANT)
    Q_PROPERTY(QString cancel READ cancel CONSTANT)
    Q_PROPERTY(QString connect READ connect CONSTANT)
    Q_PROPERTY(QString connected READ connected CONSTANT)
    Q_PROPERTY(QString notConnected READ notConnected CONSTANT)
    Q_PROPERTY(QString done READ done CONSTANT)
    Q_PROPERTY(QString continueText READ continueText CONSTANT)
    Q_PROPERTY(QString deleteText READ deleteText CONSTANT)
    Q_PROPERTY(QString error READ error CONSTANT)

public:
    explicit CommonStrings(QObject* parent = nullptr);

    static QString ok();
    static QString cancel();
    static QString connect();
    static QString connected();
    // The same text as notConnectedText() of the services.
    static QString notConnected();
    static QString done();
    static QString continueText(); // the key "continue"
    static QString deleteText();   // the key "delete"
    static QString error();
};

// The lookup behind the common strings: the key's text in the default table, or the key itself.
QString commonLocalizedString(const QString& key);
