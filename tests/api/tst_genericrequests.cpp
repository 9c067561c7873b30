/*
 * Exercises the request layer from building a request to the outcome of its fetch, over real
 * loopback sockets. Most tests queue an answer on one simulated Orbel, build a URLRequest through
 * `request()`, await `fetch` or `fetchEmpty`, and then look at the outcome, the recorded request
 * or the log. Tests that need control over bytes, connections or closed ports use plain TCP
 * servers of their own. The Orbel, the log, the network access manager and its cookie jar outlive
 * a single test, so the tests use distinct paths or clear queued answers and recorded requests
 * where leftovers would matter.
 */
#include "APICloudStatus.h"
#include "APIRequest.h"
#include "AwaitTask.h"
#include "DebugManager.h"
#include "GenericRequests.h"
#include "NetworkingError.h"
#include "ProcessStatus.h"
#include "SimulatedOrbel.h"
#include "TaskCancelledError.h"
#include "TestEnvironment.h"
#include "URLLoadingError.h"
#include "UserSettingsManager.h"
#include "YorvError.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>
#include <memory>
#include <thread>

namespace {
// Returns the values of all pairs whose first element matches the name, in the order recorded.
// Keeping duplicates lets a caller tell a header sent twice from one sent once, and an absent
// header gives an empty list.
QList<QByteArray> headerValues(const QJsonObject& request, const QString& name) {
    QList<QByteArray> values;
    for (const QJsonValue& pair : request.value(QStringLiteral("rawHeaders")).toArray()) {
        if (pair.toArray().at(0).toString().compare(name, Qt::CaseInsensitive) == 0) {
            values.append(pair.toArray().at(1).toString().toUtf8());
        }
    }
    return values;
}

// Reads the whole log as it stands, including what earlier tests wrote, so callers search for text
// specific to their own request. If the file cannot be opened the result is an empty string, and
// checks that look for an entry then fail.
QString logText() {
    QFile file(DebugManager::shared().file());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// A plain HTTP server on loopback that answers every request with the given head and then feeds
// the body through `feed`, called with the socket once the head is sent.
class RawHttpServer {
public:
    RawHttpServer(QByteArray head, std::function<void(QTcpSocket*)> feed)
        : head_(std::move(head))
        , feed_(std::move(feed)) {
        // The handlers capture `this`, so the object must stay where it was built. The QTcpServer
        // member already rules out copying and moving it.
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    request_ += socket->readAll();
                    // The request head can arrive in several pieces, so the bytes are gathered
                    // until the blank line that ends it has been seen.
                    if (!headSent_ && request_.contains("\r\n\r\n")) {
                        headSent_ = true;
                        socket->write(head_);
                        feed_(socket);
                    }
                });
            }
        });
        // No port is given, so the system picks a free one; `request()` reads it back from the
        // server when it builds the URL. A failure to listen is kept for the test to check, since
        // a constructor cannot use QVERIFY.
        listening_ = server_.listen(QHostAddress(QStringLiteral("127.0.0.1")));
    }
    bool isListening() const { return listening_; }

    // Builds the URLRequest by hand instead of through APIRequest, since the server speaks plain
    // HTTP and is not the Orbel. The timeout is in seconds, and the default limit is the 1 MiB
    // that `replyLimitsByDestination` expects for a public service.
    URLRequest request(double timeout, qint64 limit = 1024 * 1024) const {
        URLRequest sent;
        sent.request.setUrl(QUrl(QStringLiteral("http://127.0.0.1:%1/x").arg(server_.serverPort())));
        sent.method = "GET";
        sent.timeoutInterval = timeout;
        sent.destination = URLRequest::Destination::publicService;
        sent.maxReplyBytes = limit;
        return sent;
    }

private:
    QTcpServer server_;
    QByteArray head_;
    std::function<void(QTcpSocket*)> feed_;
    QByteArray request_;
    // Belongs to the server, not to a socket: once set, further data on any connection neither
    // writes the head nor calls `feed_` again. One instance therefore gives one reply.
    bool headSent_ = false;
    bool listening_ = false;
};

// The process's peak resident memory in bytes (VmHWM), and its reset to the current size.
qint64 peakResidentBytes() {
    // A negative reading is passed on as -1 rather than scaled; otherwise KiB become bytes, for
    // example 2048 becomes 2097152.
    const qint64 kib = processStatusKib("VmHWM");
    return kib < 0 ? -1 : kib * 1024;
}
// Relies on Linux's /proc. Without the reset, a peak reached by an earlier test could hide the
// growth that a later measurement is meant to show, so callers must check the result.
bool resetPeakResidentBytes() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}
} // namespace

class TestGenericRequests : public QObject {
    Q_OBJECT

private:
    // Shared by all tests in the class. Answers queued with `next` are used up by later requests,
    // so a test that leaves one behind would affect the test after it.
    SimulatedOrbel orbel;

    // Puts the Orbel's origin in front of the path. With no timeout given the field stays unset,
    // and `urlRequest()` then fills in its 30 s default.
    APIRequest request(const QString& path, APIRequestMethod method = APIRequestMethod::get,
                       std::optional<double> timeout = std::nullopt) {
        APIRequest result;
        result.url = QUrl(orbel.origin() + path);
        result.method = method;
        result.timeoutInterval = timeout;
        return result;
    }

private slots:
    // QtTest runs this before the first test, so the Orbel is listening and its certificate
    // fingerprint is registered before any fetch over TLS.
    void initTestCase() {
        ORBEL_START_SIMULATED_ORBEL(orbel);
        UserSettingsManager::shared().setOrbelCertificateFingerprints({orbel.fingerprint()});
    }

    // Converts each method to its raw name and back, so a name missing from either direction shows
    // up. The lookup is case-sensitive: "GET" is known, "get" is not.
    void methodNames() {
        for (auto method : {APIRequestMethod::get, APIRequestMethod::post, APIRequestMethod::delete_,
                            APIRequestMethod::patch, APIRequestMethod::put, APIRequestMethod::head}) {
            QCOMPARE(apiRequestMethodFromRawValue(QString::fromLatin1(rawValue(method))), method);
        }
        QCOMPARE(rawValue(APIRequestMethod::delete_), QByteArray("DELETE"));
        QVERIFY(!apiRequestMethodFromRawValue(u"get"));
        QVERIFY(!apiRequestMethodFromRawValue(u"OPTIONS"));
    }

    void urlRequestWithoutBody() {
        APIRequest plain = request(QStringLiteral("/x"));
        // Each custom header pair holds the value first and the name second. Two values under one
        // name are joined with a comma in the order given, here "abc,def".
        plain.customHeaders = {{QStringLiteral("abc"), QStringLiteral("X-Test")},
                               {QStringLiteral("def"), QStringLiteral("X-Test")}};
        const URLRequest built = plain.urlRequest();
        QCOMPARE(built.method, QByteArray("GET"));
        // A request without a body states a length of zero itself, while `body` stays unset, which
        // is different from an empty JSON object.
        QCOMPARE(built.request.rawHeader("Content-Length"), QByteArray("0"));
        QCOMPARE(built.request.rawHeader("Accept"), QByteArray("application/json"));
        QCOMPARE(built.request.rawHeader("X-Test"), QByteArray("abc,def"));
        QVERIFY(!built.request.hasRawHeader("Content-Type"));
        QVERIFY(!built.request.hasRawHeader("Authorization"));
        QVERIFY(!built.body);
        QCOMPARE(built.timeoutInterval, 30.0);
    }

    void urlRequestWithJsonBody() {
        APIRequest json = request(QStringLiteral("/x"), APIRequestMethod::post, 2);
        json.requestBodyType = APIRequestBodyType::json;
        json.token = QStringLiteral("t0k");
        // With the JSON body type and no fields set, the body is still an object, "{}", not
        // nothing. Content-Length is not set here; `headersOnTheWire` checks that the right one
        // still arrives.
        const URLRequest empty = json.urlRequest();
        QCOMPARE(empty.body, QByteArray("{}"));
        QCOMPARE(empty.request.rawHeader("Content-Type"), QByteArray("application/json; charset=utf-8;"));
        QVERIFY(!empty.request.hasRawHeader("Content-Length"));
        // The token goes into the header as it is, with no scheme word in front.
        QCOMPARE(empty.request.rawHeader("Authorization"), QByteArray("t0k"));
        QCOMPARE(empty.timeoutInterval, 2.0);
        // The fields are given as n, b, s but come out as b, n, s, because QJsonObject keeps its
        // keys sorted. The accented letter becomes the two UTF-8 bytes c3 a9, and the quote is
        // escaped with a backslash.
        json.jsonBody = {
            {QStringLiteral("n"), 0}, {QStringLiteral("b"), true}, {QStringLiteral("s"), u"é\"x"_qs}};
        QCOMPARE(json.urlRequest().body, QByteArray("{\"b\":true,\"n\":0,\"s\":\"\xc3\xa9\\\"x\"}"));
    }

    // Two errors are equal when kind and, for `unknown`, message agree. Other tests compare whole
    // outcomes with QCOMPARE and depend on this.
    void networkingErrorEquality() {
        QCOMPARE(NetworkingError::unknown(QStringLiteral("a")),
                 NetworkingError::unknown(QStringLiteral("a")));
        QVERIFY(!(NetworkingError::unknown(QStringLiteral("a")) ==
                  NetworkingError::unknown(QStringLiteral("b"))));
        QCOMPARE(NetworkingError::timedOut(), NetworkingError::timedOut());
        QVERIFY(!(NetworkingError::timedOut() == NetworkingError::unauthorized()));
        const NetworkingError error = NetworkingError::cancelled();
        // The cast starts from std::exception, as a general handler would see the error. A null
        // result means that code which catches YorvError does not catch networking errors.
        const std::exception& base = error;
        QVERIFY(dynamic_cast<const YorvError*>(&base) == nullptr);
    }

    // The user sees a generic text for each case; the log keeps the technical form, and the
    // message of `unknown` stays out of what the user sees.
    void networkingErrorIsShownAsAGenericText() {
        const NetworkingError unknown = NetworkingError::unknown(QStringLiteral("SSL handshake failed"));
        QCOMPARE(displayMessage(unknown), QStringLiteral("A network error occurred."));
        QCOMPARE(QString::fromUtf8(unknown.what()),
                 QStringLiteral("NetworkingError.unknown(SSL handshake failed)"));
        QCOMPARE(displayMessage(NetworkingError::timedOut()), QStringLiteral("The request timed out."));
        QCOMPARE(displayMessage(NetworkingError::unreachable()),
                 QStringLiteral("The network connection was lost."));
    }

    // Each row pairs a Qt network error with the description it must turn into. The word
    // "cancelled" is a marker for the row that must give a TaskCancelledError, which is not a
    // NetworkingError.
    void translatesTransportErrors_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("expected");
        QTest::newRow("time-out") << int(QNetworkReply::TimeoutError) << "NetworkingError.timedOut";
        QTest::newRow("refused: nothing there, not a lost connection")
            << int(QNetworkReply::ConnectionRefusedError)
            << "NetworkingError.unknown(An unknown error has occurred: text)";
        QTest::newRow("closed") << int(QNetworkReply::RemoteHostClosedError) << "NetworkingError.unreachable";
        QTest::newRow("network down")
            << int(QNetworkReply::UnknownNetworkError) << "NetworkingError.unreachable";
        QTest::newRow("no network") << int(QNetworkReply::TemporaryNetworkFailureError)
                                    << "NetworkingError.unreachable";
        QTest::newRow("cancelled") << int(QNetworkReply::OperationCanceledError) << "cancelled";
        QTest::newRow("host not found") << int(QNetworkReply::HostNotFoundError)
                                        << "NetworkingError.unknown(An unknown error has occurred: text)";
        QTest::newRow("handshake") << int(QNetworkReply::SslHandshakeFailedError)
                                   << "NetworkingError.unknown(An unknown error has occurred: text)";
    }
    // `handleRequestError` takes and returns an exception pointer, so the result has to be
    // rethrown to learn its type. Each handler compares with the expected text, so a cancellation
    // reported as a networking error, or the reverse, fails. An exception of a third type would
    // leave the function and fail the test as well.
    void translatesTransportErrors() {
        QFETCH(int, code);
        QFETCH(QString, expected);
        const auto translated =
            handleRequestError(std::make_exception_ptr(URLLoadingError(QNetworkReply::NetworkError(code),
                                                                       QStringLiteral("text"))),
                               request(QStringLiteral("/x")).urlRequest());
        try {
            std::rethrow_exception(translated);
        } catch (const NetworkingError& error) {
            QCOMPARE(error.description(), expected);
        } catch (const TaskCancelledError&) {
            QCOMPARE(QStringLiteral("cancelled"), expected);
        }
    }

    // Exception pointers are equal when they refer to the same exception object, so this shows
    // that the error is handed back itself, not wrapped or rebuilt.
    void otherErrorsPassUnchanged() {
        const auto original = std::make_exception_ptr(NetworkingError::unauthorized());
        QCOMPARE(handleRequestError(original, request(QStringLiteral("/x")).urlRequest()), original);
    }

    // What comes back for each status: success, or failure with or without a decoding error.
    void outcomes_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("typed");
        QTest::addColumn<QString>("expected"); // success, failure, decodeFailure
        const QString valid = QStringLiteral("{\"connected\":true}");
        QTest::newRow("200") << 200 << valid << true << "success";
        QTest::newRow("201") << 201 << valid << true << "success";
        QTest::newRow("202") << 202 << valid << true << "success";
        // Being in the 2xx range is not enough: 203, 205 and 206 fail even with a body that would
        // decode.
        QTest::newRow("203") << 203 << valid << true << "failure";
        QTest::newRow("205") << 205 << valid << true << "failure";
        QTest::newRow("206") << 206 << valid << true << "failure";
        QTest::newRow("404") << 404 << valid << true << "failure";
        // The field holds the number 1 where a boolean is expected, so the JSON parses but the
        // type does not decode.
        QTest::newRow("200 undecodable")
            << 200 << QStringLiteral("{\"connected\":1}") << true << "decodeFailure";
        QTest::newRow("200 not JSON") << 200 << QStringLiteral("<html>") << true << "decodeFailure";
        // A typed fetch needs a value, and a 204 has no body to decode one from. The same status
        // is a success for the empty fetch in the next row.
        QTest::newRow("204 typed") << 204 << QString() << true << "decodeFailure";
        QTest::newRow("204 empty fetch") << 204 << QString() << false << "success";
        QTest::newRow("200 empty fetch ignores body") << 200 << QStringLiteral("junk") << false << "success";
        QTest::newRow("205 empty fetch") << 205 << QString() << false << "failure";
    }
    void outcomes() {
        QFETCH(int, status);
        QFETCH(QString, body);
        QFETCH(bool, typed);
        QFETCH(QString, expected);
        QJsonObject answer{{QStringLiteral("status"), status}, {QStringLiteral("rawBody"), body}};
        // A 204 reply carries no body, so the key is taken out altogether rather than sent as an
        // empty string.
        if (status == 204) {
            answer.remove(QStringLiteral("rawBody"));
        }
        orbel.next(answer);
        const URLRequest sent = request(QStringLiteral("/api/v1/cloud/")).urlRequest();
        bool success = false;
        // Stays empty for a success and for a failed status, and is filled when the status was
        // accepted but the body was not. A failed status therefore has to be read from the HTTP
        // response, not from this text.
        std::optional<QString> error;
        QString description;
        if (typed) {
            const auto outcome = awaitTask(fetch<APICloudStatus>(sent));
            QVERIFY(outcome.succeeded());
            const auto& response = *outcome.value;
            QCOMPARE(response.httpResponse.statusCode, status);
            success = response.result.isSuccess();
            if (success) {
                QVERIFY(response.result.value().connected);
            } else {
                error = response.result.error();
            }
            description = response.logDescription();
        } else {
            const auto outcome = awaitTask(fetchEmpty(sent));
            QVERIFY(outcome.succeeded());
            const auto& response = *outcome.value;
            success = response.result.isSuccess();
            if (success) {
                // An empty fetch has no decoded value to give, so its success carries the constant
                // 1, which is also what the log description ends with.
                QCOMPARE(response.result.value(), 1);
            } else {
                error = response.result.error();
            }
            description = response.logDescription();
        }
        // The two flags together tell the three outcomes apart: success is true and no error,
        // failure is false and no error, decodeFailure is false with an error.
        QCOMPARE(success, expected == QStringLiteral("success"));
        QCOMPARE(error.has_value(), expected == QStringLiteral("decodeFailure"));
        const QString firstLine = QStringLiteral("GET ") + orbel.origin() +
                                  QStringLiteral("/api/v1/cloud/: ") + QString::number(status) + u' ';
        // The first line holds method, URL and status, for example "GET", the origin with the
        // path, then ": 200 " and the reason. A failed status adds no further line, and a
        // successful empty fetch adds a second line with its value.
        QVERIFY2(description.startsWith(firstLine), qPrintable(description));
        if (expected == QStringLiteral("failure")) {
            QVERIFY2(!description.contains(u'\n'), qPrintable(description));
        } else if (!typed) {
            QVERIFY2(description.endsWith(QStringLiteral("\n1")), qPrintable(description));
        }
    }

    // A failed status is logged with the status line's reason, and nothing that reads as an error
    // of its own.
    void failedStatusIsLoggedWithItsReason() {
        orbel.next({{QStringLiteral("status"), 503}});
        const auto outcome = awaitTask(fetchEmpty(request(QStringLiteral("/api/v1/orbel/")).urlRequest()));
        QVERIFY(outcome.succeeded());
        const QString log = logText();
        QVERIFY2(log.contains(orbel.origin() + QStringLiteral("/api/v1/orbel/: 503 Service Unavailable")),
                 qPrintable(log.right(400)));
        QVERIFY(!log.contains(QStringLiteral("No Error")));
    }

    // A failed status is still a completed fetch: the outcome succeeds, the result inside it does
    // not, and headers and duration remain available. The header is sent as X-Reason and looked up
    // as x-reason, so the lookup must ignore case.
    void failureKeepsHeaders() {
        orbel.next({{QStringLiteral("status"), 503},
                    {QStringLiteral("headers"), QJsonObject{{"X-Reason", "busy"}}}});
        const auto outcome = awaitTask(fetchEmpty(request(QStringLiteral("/api/v1/orbel/")).urlRequest()));
        QVERIFY(outcome.succeeded());
        QVERIFY(!outcome.value->result.isSuccess());
        QCOMPARE(outcome.value->httpResponse.value("x-reason"), QByteArray("busy"));
        QVERIFY(outcome.value->httpResponse.hasHeader("Yorv-Software-Version"));
        QVERIFY(outcome.value->duration > 0);
    }

    // Unlike other failed statuses, a 401 leaves both kinds of fetch as an exception, so there is
    // no response to inspect. Each fetch uses up one queued answer, which is why the 401 is queued
    // twice.
    void unauthorizedIsThrownAndLoggedOnce() {
        orbel.next({{QStringLiteral("status"), 401}});
        const QString path = QStringLiteral("/api/v1/unauthorized-probe/");
        const auto typed = awaitTask(fetch<APICloudStatus>(request(path).urlRequest()));
        QCOMPARE(typed.errorAs<NetworkingError>(), NetworkingError::unauthorized());
        orbel.next({{QStringLiteral("status"), 401}});
        QCOMPARE(awaitTask(fetchEmpty(request(path).urlRequest())).errorAs<NetworkingError>(),
                 NetworkingError::unauthorized());

        const QString log = logText();
        const QString failed = QStringLiteral("Failed request GET ") + orbel.origin() + path +
                               QStringLiteral(": NetworkingError.unauthorized");
        // The path appears in no other test, so the counts cover just these two fetches: one
        // failure entry for each, and no extra entry for the status line.
        QCOMPARE(log.count(failed), 2);
        QCOMPARE(log.count(orbel.origin() + path + QStringLiteral(": 401")), 0);
    }

    // A 401 that is the request's ordinary answer (the session check before signing in) is
    // thrown all the same, but logged as information and not as a failed request.
    void ordinaryUnauthorizedIsLoggedAsInformation() {
        orbel.next({{QStringLiteral("status"), 401}});
        const QString path = QStringLiteral("/api/v1/ordinary-unauthorized-probe/");
        URLRequest sessionCheck = request(path).urlRequest();
        sessionCheck.unauthorizedIsOrdinary = true;
        QCOMPARE(awaitTask(fetch<APICloudStatus>(sessionCheck)).errorAs<NetworkingError>(),
                 NetworkingError::unauthorized());

        const QString log = logText();
        // Matches the end of an entry's heading line and the message below it. The source line
        // number is left open so that edits elsewhere do not break the test, and the origin is
        // escaped because its dots would otherwise match any character.
        const QRegularExpression entry(QStringLiteral(" INFO GenericRequests:\\d+\nGET ") +
                                       QRegularExpression::escape(orbel.origin() + path) +
                                       QStringLiteral(": not signed in \\(401\\)\n"));
        QVERIFY2(log.contains(entry), qPrintable(log.right(400)));
        QVERIFY(!log.contains(QStringLiteral("Failed request GET ") + orbel.origin() + path));
    }

    void timeOutWithItsOwnInterval() {
        orbel.next({{QStringLiteral("hang"), true}});
        QElapsedTimer clock;
        clock.start();
        const auto outcome = awaitTask(
            fetchEmpty(request(QStringLiteral("/api/v1/orbel/"), APIRequestMethod::get, 0.3).urlRequest()));
        QCOMPARE(outcome.errorAs<NetworkingError>(), NetworkingError::timedOut());
        // The lower bound sits 50 ms under the 300 ms interval to leave room for timer rounding,
        // while still showing that the request did not fail at once.
        QVERIFY(clock.elapsed() >= 250);
        // Well before the default time-out (30 s) would have ended it, however loaded the machine.
        QVERIFY(clock.elapsed() < 15000);
    }

    // Each byte restarts the time-out, but not the whole-request deadline (four times the
    // time-out): a body trickled one byte at a time that would take 5 s fails after 2 s.
    void tricklingReplyMeetsTheWholeRequestDeadline() {
        // 200 bytes at one per 25 ms take 5 s. The gap is far below the 0.5 s interval, so that
        // interval keeps restarting, and what ends the transfer is the deadline of 4 × 0.5 = 2 s.
        constexpr int bodyBytes = 200;
        RawHttpServer server(
            "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(bodyBytes) + "\r\n\r\n",
            [](QTcpSocket* socket) {
                // `feed_` must return for the event loop to go on, so a timer sends the bytes.
                // Being a child of the socket, it is destroyed with it and cannot write to a dead
                // one.
                auto* trickle = new QTimer(socket);
                QObject::connect(trickle, &QTimer::timeout, socket, [socket] { socket->write("x"); });
                trickle->start(25);
            });
        QVERIFY(server.isListening());
        const auto outcome = awaitTask(fetchEmpty(server.request(0.5)));
        QCOMPARE(outcome.errorAs<NetworkingError>(), NetworkingError::timedOut());
        // Both time limits surface as the same error, so the log text is what shows that the
        // deadline, and not the silence interval, ended the request.
        QVERIFY(logText().contains(QStringLiteral("The request timed out: it did not end within 2 s.")));
    }

    void slowReplyWithinTheInterval() {
        orbel.next({{QStringLiteral("delayMs"), 200}});
        const auto outcome = awaitTask(fetch<APICloudStatus>(
            request(QStringLiteral("/api/v1/cloud/"), APIRequestMethod::get, 3).urlRequest()));
        QVERIFY(outcome.succeeded());
        QVERIFY(outcome.value->result.isSuccess());
        // The duration is in seconds and includes the wait for the server. The bound is a little
        // under the 0.2 s delay to allow for timer tolerance.
        QVERIFY(outcome.value->duration >= 0.15);
    }

    // The time without progress is the server's silence, not this thread's: an answer that came
    // while the thread was held up past the interval (a loaded machine) is taken.
    void answerThatCameWhileThisThreadWasHeldUpIsTaken() {
        orbel.next({{QStringLiteral("delayMs"), 200}});
        // The request has to be under way before the task is awaited, since the sleep below blocks
        // this thread. 2.5 s lies past the 1 s interval but short of the 4 s deadline, so a check
        // made on waking must notice the answer that has already arrived.
        auto task = fetch<APICloudStatus>(
            request(QStringLiteral("/api/v1/cloud/"), APIRequestMethod::get, 1).urlRequest());
        // Held up while the request is on its way: the answer comes at 0.2 s, the interval ends at
        // 1 s (the whole request's deadline at 4 s).
        std::this_thread::sleep_for(std::chrono::milliseconds(2500));
        const auto outcome = awaitTask(std::move(task));
        QVERIFY2(outcome.succeeded(), qPrintable(logText().right(400)));
    }

    void droppedConnectionIsUnreachable() {
        // Dropped again and again: the network layer resends a few times before it gives up.
        orbel.next({{QStringLiteral("drop"), true}, {QStringLiteral("times"), 10}});
        const auto outcome = awaitTask(fetchEmpty(request(QStringLiteral("/api/v1/orbel/")).urlRequest()));
        QCOMPARE(outcome.errorAs<NetworkingError>(), NetworkingError::unreachable());
        // Not all ten queued drops need have been used up; any left over would hit the next test's
        // request.
        orbel.clearNext();
    }

    // A server that has closed a keep-alive connection idle for a few seconds just as the next
    // request arrives on it (it drops that request unanswered): a POST four idle seconds after a
    // GET goes out on a new connection, not on the idle one, where, sent once, it failed.
    void postAfterAnIdleSpellGoesOutOnANewConnection() {
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress(QStringLiteral("127.0.0.1"))));
        int connections = 0;
        QObject::connect(&server, &QTcpServer::newConnection, &server, [&server, &connections] {
            while (QTcpSocket* socket = server.nextPendingConnection()) {
                ++connections;
                // The gathered bytes and the idle clock belong to one connection. They are shared
                // pointers held by the handler, so they last as long as the socket's connection to
                // it.
                auto received = std::make_shared<QByteArray>();
                auto idle = std::make_shared<QElapsedTimer>();
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, received, idle] {
                    *received += socket->readAll();
                    // A request is complete once its head, the four bytes of the blank line and
                    // the body are in. With the blank line starting at byte 60, a GET is complete
                    // at 64 bytes and the POST with its 4-byte body at 68.
                    const qsizetype end = received->indexOf("\r\n\r\n");
                    const qsizetype length = received->contains("Content-Length: 4") ? 4 : 0;
                    if (end < 0 || received->size() < end + 4 + length) {
                        return;
                    }
                    received->clear();
                    // The clock is not valid until the first answer, so a fresh connection is
                    // served. A later request on the same connection after more than 2.5 s is
                    // dropped without an answer, as a server closing an idle connection would do.
                    if (idle->isValid() && idle->elapsed() > 2500) {
                        socket->abort();
                        return;
                    }
                    socket->write("HTTP/1.1 204 No Content\r\n\r\n");
                    idle->start();
                });
            }
        });
        URLRequest sent;
        sent.request.setUrl(QUrl(QStringLiteral("http://127.0.0.1:%1/x").arg(server.serverPort())));
        sent.method = "GET";
        sent.timeoutInterval = 10;
        sent.destination = URLRequest::Destination::publicService;
        QVERIFY(awaitTask(fetchEmpty(sent)).succeeded());
        // Waits longer than the server's 2.5 s tolerance, so reusing the first connection would
        // make the POST fail. The event loop keeps running meanwhile, and both server and client
        // can do their work.
        QTest::qWait(4000);
        sent.method = "POST";
        sent.body = QByteArray("body");
        QVERIFY(awaitTask(fetchEmpty(sent)).succeeded());
        // Success alone could also come from a reused connection that was not dropped. The count
        // shows that the GET and the POST each had their own.
        QCOMPARE(connections, 2);
    }

    void refusedConnectionIsUnknown() {
        // Listening and closing again yields a port number that was free a moment ago, so that
        // connecting to it is refused.
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress(QStringLiteral("127.0.0.1"))));
        const quint16 port = server.serverPort();
        server.close();
        APIRequest closed;
        closed.url = QUrl(QStringLiteral("https://127.0.0.1:%1/api/v1/orbel/").arg(port));
        const auto outcome = awaitTask(fetchEmpty(closed.urlRequest()));
        QCOMPARE(outcome.errorAs<NetworkingError>().value().kind(), NetworkingError::Kind::unknown);
    }

    // A reply longer than the request's limit fails like a body that does not decode, and the
    // transfer ends there: the rest is neither waited for nor buffered.
    void longReplyFailsWithoutBeingReadWhole_data() {
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<bool>("typed");
        // 5000 spaces and "{}" make 5002 bytes, over the limit of 4096.
        QTest::newRow("announced length") << QJsonObject{{"rawBody", QString(5000, u' ') + "{}"}} << true;
        // The server sends 1 MiB and then stalls without ending the reply, so a client that waits
        // for the end would get none before its time-out.
        QTest::newRow("streamed, never ending")
            << QJsonObject{{"fillBytes", 1 << 20}, {"stall", true}} << true;
        QTest::newRow("empty fetch, streamed, never ending")
            << QJsonObject{{"fillBytes", 1 << 20}, {"stall", true}} << false;
    }
    void longReplyFailsWithoutBeingReadWhole() {
        QFETCH(QJsonObject, answer);
        QFETCH(bool, typed);
        orbel.next(answer);
        // A transfer that waited for the rest of the reply would end only at the time-out (60 s).
        URLRequest sent = request(QStringLiteral("/api/v1/cloud/"), APIRequestMethod::get, 60).urlRequest();
        sent.maxReplyBytes = 4096;
        QElapsedTimer clock;
        clock.start();
        std::optional<QString> error;
        if (typed) {
            const auto outcome = awaitTask(fetch<APICloudStatus>(sent));
            QVERIFY(outcome.succeeded());
            // The status had arrived before the limit was passed and is kept. The excess is
            // reported in the result, as a decoding error is, and not thrown.
            QCOMPARE(outcome.value->httpResponse.statusCode, 200);
            QVERIFY(!outcome.value->result.isSuccess());
            error = outcome.value->result.error();
        } else {
            const auto outcome = awaitTask(fetchEmpty(sent));
            QVERIFY(outcome.succeeded());
            QVERIFY(!outcome.value->result.isSuccess());
            error = outcome.value->result.error();
        }
        QCOMPARE(error, std::optional(QStringLiteral("The reply is longer than 4096 bytes")));
        // Half the 60 s time-out: far more than stopping at the limit needs, and well short of
        // what waiting for the end would take.
        QVERIFY2(clock.elapsed() < 30000, "the transfer waited for the rest of the reply");
    }

    // A body is taken whole up to its limit, in as many pieces as it arrives: one byte more fails.
    void bodyUpToTheLimitIsTakenWhole_data() {
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<bool>("taken");
        const QJsonObject streamed{{"fillBytes", 300000}};
        QTest::newRow("streamed, at the limit") << streamed << qint64(300000) << true;
        QTest::newRow("streamed, one byte over") << streamed << qint64(299999) << false;
        const QString padding(400000, u' ');
        const QJsonObject announced{{"rawBody", padding + R"({"connected": true})" + padding}};
        // The JSON object is 19 bytes long, so with 400000 spaces on each side the body is 800019
        // bytes. Spaces around a JSON value are allowed, so the whole body still decodes.
        QTest::newRow("announced, at the limit") << announced << qint64(800019) << true;
        QTest::newRow("announced, one byte over") << announced << qint64(800018) << false;
    }
    void bodyUpToTheLimitIsTakenWhole() {
        QFETCH(QJsonObject, answer);
        QFETCH(qint64, limit);
        QFETCH(bool, taken);
        // The announced rows carry a JSON body and go through the typed fetch. The streamed rows
        // hold filler that need not decode, so they use the empty fetch.
        const bool typed = answer.contains(QStringLiteral("rawBody"));
        orbel.next(answer);
        URLRequest sent = request(QStringLiteral("/api/v1/cloud/"), APIRequestMethod::get, 10).urlRequest();
        sent.maxReplyBytes = limit;
        std::optional<QString> error;
        if (typed) {
            const auto outcome = awaitTask(fetch<APICloudStatus>(sent));
            QVERIFY(outcome.succeeded());
            const auto& result = outcome.value->result;
            QVERIFY(!result.isSuccess() || result.value().connected);
            error = result.isSuccess() ? std::nullopt : result.error();
        } else {
            const auto outcome = awaitTask(fetchEmpty(sent));
            QVERIFY(outcome.succeeded());
            error = outcome.value->result.isSuccess() ? std::nullopt : outcome.value->result.error();
        }
        QCOMPARE(error, taken
                            ? std::nullopt
                            : std::optional(QStringLiteral("The reply is longer than %1 bytes").arg(limit)));
    }

    // A chunked reply announces no length: it is stopped once what arrived passes the limit, and
    // not read on, and meanwhile the process's peak memory grows by little more than the limit.
    void endlessChunkedReplyIsStoppedAtTheLimit() {
        constexpr qint64 limit = 8 * 1024 * 1024;
        URLRequest sent = request(QStringLiteral("/api/v1/cloud/"), APIRequestMethod::get, 10).urlRequest();
        // The limit is left at the request's own default, and the bounds below are worked out from
        // `limit`. If the default changed, this line would fail first and say why.
        QCOMPARE(sent.replyLimit(), limit);
        // The first request of the process loads TLS and starts the network thread: not counted.
        QVERIFY(awaitTask(fetchEmpty(request(QStringLiteral("/api/v1/orbel/")).urlRequest())).succeeded());
        orbel.next({{QStringLiteral("fillBytes"), 64 * 1024 * 1024}, {QStringLiteral("stall"), true}});
        // Must come after the first request and directly before the measured one, or the cost of
        // loading TLS would count as growth.
        QVERIFY(resetPeakResidentBytes());
        const qint64 before = peakResidentBytes();
        const auto outcome = awaitTask(fetchEmpty(sent));
        const qint64 growth = peakResidentBytes() - before;
        QVERIFY(outcome.succeeded());
        // Checked before the memory figures, so a build with the address sanitizer still tests
        // that the reply was stopped, and skips just the measurement.
        QCOMPARE(outcome.value->result.error(),
                 std::optional(QStringLiteral("The reply is longer than %1 bytes").arg(limit)));
        qInfo("peak memory grew by %lld bytes for a limit of %lld", growth, limit);
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("the address sanitizer keeps freed memory resident (its quarantine): no measure");
#endif
        // Two bounds for two causes: more than 24 MiB means that much of the 64 MiB reply was
        // read, while between 12 and 24 MiB points to too much buffering around the 8 MiB limit.
        QVERIFY2(growth < limit * 3, "the reply was read on past its limit");
        QVERIFY2(growth < limit * 3 / 2, "the reply was buffered far past its limit");
    }

    // With `maxReplyBytes` left alone, the limit follows the destination: 8 MiB for the Orbel,
    // which `request()` yields, and 1 MiB for a public service.
    void replyLimitsByDestination() {
        URLRequest sent = request(QStringLiteral("/x")).urlRequest();
        QCOMPARE(sent.replyLimit(), 8 * 1024 * 1024);
        sent.destination = URLRequest::Destination::publicService;
        QCOMPARE(sent.replyLimit(), 1024 * 1024);
    }

    void abortedTransferIsACancellation() {
        // Emptying the record first makes a non-empty record below mean that this very request has
        // arrived.
        orbel.clearRequests();
        orbel.next({{QStringLiteral("hang"), true}});
        auto task = fetchEmpty(request(QStringLiteral("/api/v1/orbel/")).urlRequest());
        // Aborted in flight: once the Orbel holds the request (and so has used up the hang, which
        // would otherwise hold the next test's request).
        QTRY_VERIFY_WITH_TIMEOUT(!orbel.requests().isEmpty(), 10000);
        // The replies in flight are found as children of the shared manager, since the task does
        // not expose its own. This aborts all of them, so no other request may be running here.
        const auto replies = sharedNetworkAccessManager().findChildren<QNetworkReply*>();
        for (QNetworkReply* reply : replies) {
            reply->abort();
        }
        const auto outcome = awaitTask(std::move(task));
        QVERIFY(outcome.errorAs<TaskCancelledError>());
        // An abort must not also count as a networking error, or a cancelled request would be
        // shown to the user as a failure.
        QVERIFY(!outcome.errorAs<NetworkingError>());
    }

    // What reaches the Orbel: the header fields with and without a body.
    void headersOnTheWire_data() {
        QTest::addColumn<int>("method");
        QTest::addColumn<bool>("json");
        QTest::addColumn<QString>("body");
        QTest::newRow("GET") << int(APIRequestMethod::get) << false << QString();
        QTest::newRow("DELETE") << int(APIRequestMethod::delete_) << false << QString();
        QTest::newRow("POST without body") << int(APIRequestMethod::post) << false << QString();
        QTest::newRow("PUT without body") << int(APIRequestMethod::put) << false << QString();
        QTest::newRow("POST {}") << int(APIRequestMethod::post) << true << QStringLiteral("{}");
        QTest::newRow("PUT body") << int(APIRequestMethod::put) << true << QStringLiteral("{\"k\":\"v\"}");
        QTest::newRow("PATCH body") << int(APIRequestMethod::patch) << true
                                    << QStringLiteral("{\"k\":\"v\"}");
    }
    void headersOnTheWire() {
        QFETCH(int, method);
        QFETCH(bool, json);
        QFETCH(QString, body);
        APIRequest sent = request(QStringLiteral("/api/v1/wire/"), APIRequestMethod(method));
        if (json) {
            sent.requestBodyType = APIRequestBodyType::json;
            // The body is parsed and written out again before it is sent, so the row texts must be
            // in the compact form Qt produces, without spaces.
            sent.jsonBody = QJsonDocument::fromJson(body.toUtf8()).object();
        }
        const auto outcome = awaitTask(fetchEmpty(sent.urlRequest()));
        QVERIFY(outcome.succeeded());
        const QJsonObject seen = orbel.lastRequest();
        QCOMPARE(seen.value(QStringLiteral("method")).toString(), QString::fromLatin1(rawValue(sent.method)));
        QCOMPARE(seen.value(QStringLiteral("body")).toString(), body);
        // Whole lists are compared, so a header that is missing or sent twice fails, not just one
        // with a wrong value.
        QCOMPARE(headerValues(seen, QStringLiteral("Accept")), QList<QByteArray>{"application/json"});
        // The length counts bytes: 0 without a body, 2 for "{}" and 9 for the one-field object. It
        // must appear once, whether `urlRequest()` set it or the network layer did.
        QCOMPARE(headerValues(seen, QStringLiteral("Content-Length")),
                 QList<QByteArray>{QByteArray::number(body.toUtf8().size())});
        QCOMPARE(headerValues(seen, QStringLiteral("Content-Type")),
                 json ? QList<QByteArray>{"application/json; charset=utf-8;"} : QList<QByteArray>{});
        QVERIFY(headerValues(seen, QStringLiteral("Authorization")).isEmpty());
    }

    // A reply to HEAD has no body whatever its headers announce, so the fetch must finish on the
    // head alone and still count as a success.
    void headRequestEnds() {
        const auto outcome = awaitTask(
            fetchEmpty(request(QStringLiteral("/api/v1/orbel/"), APIRequestMethod::head).urlRequest()));
        QVERIFY(outcome.succeeded());
        QCOMPARE(outcome.value->httpResponse.statusCode, 200);
        QCOMPARE(orbel.lastRequest().value(QStringLiteral("method")).toString(), QStringLiteral("HEAD"));
    }

    // No redirect is followed: nothing (the session cookie, a password in the body) reaches
    // another host, and the redirect comes back as a failed status.
    void redirectsAreNotFollowed_data() {
        QTest::addColumn<bool>("otherHost");
        QTest::newRow("same origin") << false;
        QTest::newRow("another loopback host") << true;
    }
    void redirectsAreNotFollowed() {
        QFETCH(bool, otherHost);
        // A second Orbel with the same certificate. A followed redirect would pass the certificate
        // check and be recorded there, so an empty record cannot be put down to a refused
        // handshake.
        SimulatedOrbel elsewhere;
        SimulatedOrbel::Options options;
        options.certificateFolder = orbel.certificateFolder(); // the pin would accept it
        ORBEL_START_SIMULATED_ORBEL(elsewhere, options);
        // The cookie is put into the jar of the manager that the fetches use, so the test runs
        // with a session in place, as after signing in.
        sharedNetworkAccessManager().cookieJar()->setCookiesFromUrl(
            {QNetworkCookie("orbel_session", "secret-session")}, QUrl(orbel.origin()));
        const QString target = (otherHost ? elsewhere.origin() : orbel.origin()) + "/api/v1/moved/";
        // A 307 asks the client to repeat the same method and body at the new address, so
        // following it would send the password on.
        orbel.next({{"status", 307}, {"headers", QJsonObject{{"Location", target}}}});
        orbel.clearRequests();

        APIRequest post = request(QStringLiteral("/api/v1/session/"), APIRequestMethod::post);
        post.requestBodyType = APIRequestBodyType::json;
        post.jsonBody = {{QStringLiteral("password"), QStringLiteral("sign-in-password")}};
        const auto outcome = awaitTask(fetchEmpty(post.urlRequest()));

        QVERIFY(outcome.succeeded());
        QCOMPARE(outcome.value->httpResponse.statusCode, 307);
        QVERIFY(!outcome.value->result.isSuccess());
        // One recorded request covers the same-origin row, where a followed redirect would appear
        // here as a second one. The check on `elsewhere` covers the other row.
        QCOMPARE(orbel.requests().size(), 1);
        QVERIFY(elsewhere.requests().isEmpty());
    }
};

// Supplies the program's entry point for the test class. Since the Q_OBJECT class is defined in a
// source file and not in a header, its generated meta-object code has to be included after it.
ORBEL_TEST_MAIN(TestGenericRequests)
#include "tst_genericrequests.moc"
