#include "SimulatedOrbel.h"

#include "NetworkInterface.h"
#include "UserSettingsManager.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QStandardPaths>
#include <QTimer>

#include <atomic>

namespace {
constexpr int startTimeoutMs = 20000;
constexpr int controlTimeoutMs = 10000;

QString nextHost() {
    static std::atomic<int> counter{0};
    return QStringLiteral("127.0.0.%1").arg(10 + counter++ % 240);
}
} // namespace

SimulatedOrbel::SimulatedOrbel() = default;

SimulatedOrbel::~SimulatedOrbel() {
    stop();
}

bool SimulatedOrbel::nodeAvailable() {
    return !QStandardPaths::findExecutable(QStringLiteral("node")).isEmpty();
}

bool SimulatedOrbel::start(const Options& options) {
    stop();
    host_ = options.host.isEmpty() ? (host_.isEmpty() ? nextHost() : host_) : options.host;
    certificateFolder_ = options.certificateFolder.isEmpty() ? ownFolder_.path() : options.certificateFolder;
    process_ = std::make_unique<QProcess>();
    process_->setProgram(QStandardPaths::findExecutable(QStringLiteral("node")));
    process_->setArguments({QStringLiteral(ORBEL_PEER_DIR "/server.js"), QStringLiteral("--host"), host_,
                            QStringLiteral("--port"), QString::number(options.port),
                            QStringLiteral("--control-port"), QStringLiteral("0"),
                            QStringLiteral("--cert-dir"), certificateFolder_});
    process_->setProcessChannelMode(QProcess::SeparateChannels);
    process_->start();

    const QDeadlineTimer deadline(startTimeoutMs);
    QByteArray line;
    while (!process_->canReadLine()) {
        if (deadline.hasExpired() || !process_->waitForReadyRead(int(deadline.remainingTime()))) {
            error_ = QStringLiteral("the simulated Orbel did not start: ") +
                     QString::fromUtf8(process_->readAllStandardError()) + process_->errorString();
            stop();
            return false;
        }
    }
    line = process_->readLine().trimmed();
    const QList<QByteArray> words = line.split(' ');
    if (words.size() != 4 || words.at(0) != "ready") {
        error_ = QStringLiteral("unexpected first line of the simulated Orbel: ") + QString::fromUtf8(line);
        stop();
        return false;
    }
    port_ = quint16(words.at(1).toUInt());
    controlPort_ = quint16(words.at(2).toUInt());
    fingerprint_ = QString::fromLatin1(words.at(3));
    return true;
}

void SimulatedOrbel::stop() {
    if (!process_) {
        return;
    }
    process_->closeWriteChannel(); // the peer exits when its standard input closes
    if (!process_->waitForFinished(3000)) {
        process_->kill();
        process_->waitForFinished(3000);
    }
    process_.reset();
}

bool SimulatedOrbel::restart() {
    Options options;
    options.host = host_;
    options.port = port_;
    options.certificateFolder = certificateFolder_;
    return start(options);
}

bool SimulatedOrbel::isRunning() const {
    return process_ && process_->state() == QProcess::Running;
}

QString SimulatedOrbel::address() const {
    return host_ + u':' + QString::number(port_);
}

QString SimulatedOrbel::origin() const {
    return QStringLiteral("https://") + address();
}

QSslCertificate SimulatedOrbel::certificate() const {
    QFile file(certificateFolder_ + QStringLiteral("/cert.pem"));
    if (!file.open(QIODevice::ReadOnly)) {
        return QSslCertificate();
    }
    const auto certificates = QSslCertificate::fromData(file.readAll(), QSsl::Pem);
    return certificates.isEmpty() ? QSslCertificate() : certificates.first();
}

QJsonValue SimulatedOrbel::control(const QByteArray& method, const QString& path, const QJsonValue& body) {
    QNetworkRequest request(QUrl(QStringLiteral("http://%1:%2%3").arg(host_).arg(controlPort_).arg(path)));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    QByteArray data;
    if (body.isObject()) {
        data = QJsonDocument(body.toObject()).toJson(QJsonDocument::Compact);
    } else if (body.isArray()) {
        data = QJsonDocument(body.toArray()).toJson(QJsonDocument::Compact);
    }
    std::unique_ptr<QNetworkReply> reply(controlNetwork_.sendCustomRequest(request, method, data));
    QEventLoop loop;
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(controlTimeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    if (!reply->isFinished() || reply->error() != QNetworkReply::NoError) {
        qWarning("control %s %s failed: %s", method.constData(), qPrintable(path),
                 qPrintable(reply->errorString()));
        return {};
    }
    const QByteArray answer = reply->readAll();
    // The answer may be any JSON value; wrap it to parse it with QJsonDocument.
    return QJsonDocument::fromJson("[" + answer + "]").array().at(0);
}

void SimulatedOrbel::storeAsAttachedOrbel() const {
    auto& settings = UserSettingsManager::shared();
    settings.setDeviceInterface(
        NetworkInterface{QStringLiteral("Yorv Tarnic Orbel"), address(), QStringLiteral("127.0.0.2"), true});
    settings.setOrbelCertificateFingerprints({fingerprint()});
}
