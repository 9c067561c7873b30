#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QSslCertificate>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// The simulated Orbel (tests/peer/server.js) in a child process, on loopback, with its control
// channel. Each instance listens on its own 127.0.0.x address (so cookies of one never reach
// another) and keeps its certificate in a private folder, so a restart presents the same one.
//
//   SimulatedOrbel orbel;
//   ORBEL_START_SIMULATED_ORBEL(orbel);        // skips the test when node is missing
//   settings.setOrbelDefaultAddress(orbel.address());
//   orbel.next({{"status", 503}});
//
// Control calls wait (in a local event loop) for the peer's answer.
class SimulatedOrbel {
public:
    struct Options {
        QString host;              // empty: the next free 127.0.0.x of this process
        quint16 port = 0;          // 0: any free port
        QString certificateFolder; // empty: a private folder, kept for the instance's life
    };

    SimulatedOrbel();
    ~SimulatedOrbel();
    SimulatedOrbel(const SimulatedOrbel&) = delete;
    SimulatedOrbel& operator=(const SimulatedOrbel&) = delete;

    static bool nodeAvailable();

    // Starts the peer and waits for its ready line; false (see errorString) when it does not come.
    bool start(const Options& options);
    bool start() { return start(Options()); }
    // Ends the peer (its port is free again); start() may follow, for example with the same port.
    void stop();
    // Ends the peer and starts it again on the same address with the same certificate, as an
    // Orbel restarts: its sign-in sessions are gone, and with this process its state too.
    bool restart();
    bool isRunning() const;
    QString errorString() const { return error_; }

    QString host() const { return host_; }
    quint16 port() const { return port_; }
    quint16 controlPort() const { return controlPort_; }
    // "host:port": what the settings take as the Orbel's address (router address).
    QString address() const;
    // "https://host:port".
    QString origin() const;
    // SHA-256 of the certificate, lower-case hex (as OrbelTrust computes it).
    QString fingerprint() const { return fingerprint_; }
    QSslCertificate certificate() const;
    QString certificateFolder() const { return certificateFolder_; }
    // Stores it in the settings as the Orbel this computer (127.0.0.2) reaches through the network
    // service "Yorv Tarnic Orbel", and pins its certificate.
    void storeAsAttachedOrbel() const;

    // The control channel: a JSON request to the path ("/control/..."); the JSON answer.
    QJsonValue control(const QByteArray& method, const QString& path, const QJsonValue& body = {});
    // Answer the next API request(s) differently: {status, body, rawBody, headers, delayMs, hang,
    // drop, actThenDrop, omitVersionHeader, times}.
    void next(const QJsonObject& answer) { control("POST", QStringLiteral("/control/next"), answer); }
    // Forgets the answers still queued.
    void clearNext() { control("DELETE", QStringLiteral("/control/next")); }
    QJsonObject lastRequest() { return control("GET", QStringLiteral("/control/last-request")).toObject(); }
    QJsonArray requests() { return control("GET", QStringLiteral("/control/requests")).toArray(); }
    void clearRequests() { control("DELETE", QStringLiteral("/control/requests")); }
    QJsonObject state() { return control("GET", QStringLiteral("/control/state")).toObject(); }
    // Replaces the given top-level keys of the state.
    void setState(const QJsonObject& keys) { control("POST", QStringLiteral("/control/state"), keys); }
    // {token_id, email, code} of the last sign-in code "sent by e-mail".
    QJsonObject lastCode() { return control("GET", QStringLiteral("/control/code")).toObject(); }
    // Forgets every sign-in session, as a restarted Orbel does; its users stay.
    void forgetSessions() { control("POST", QStringLiteral("/control/sessions/forget")); }

private:
    std::unique_ptr<QProcess> process_;
    QTemporaryDir ownFolder_;
    QNetworkAccessManager controlNetwork_;
    QString host_;
    QString certificateFolder_;
    QString fingerprint_;
    QString error_;
    quint16 port_ = 0;
    quint16 controlPort_ = 0;
};

#define ORBEL_START_SIMULATED_ORBEL(orbel, ...)                                                              \
    do {                                                                                                     \
        if (!SimulatedOrbel::nodeAvailable()) {                                                              \
            QSKIP("node is not installed");                                                                  \
        }                                                                                                    \
        QVERIFY2((orbel).start(__VA_ARGS__), qPrintable((orbel).errorString()));                             \
    } while (false)
