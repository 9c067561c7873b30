/*
 * Checks the table that turns a failed API call into an error a user can read. A call's action id,
 * display name and HTTP status either select a row, with its own code, text and flags, or fall
 * back to a generic error that carries a number computed from the status. The first tests check
 * the table as a whole and against the string resource; the later ones go through the lookup, the
 * message built from its result, the equality of rows and the throwing form. The tests share no
 * state, so they can run in any order.
 */
#include "APIErrorTable.h"

#include "TestEnvironment.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QTextBoundaryFinder>

class TestAPIErrorTable : public QObject {
    Q_OBJECT

private slots:
    // Walks the actions in their list and counts the rows in three ways: one by one, by distinct
    // id and by distinct code. As all three must give 135, a repeated id or code fails here, even
    // under different actions. Adding a row means raising all three numbers, and adding an action
    // the two sizes of 28.
    void tableShape() {
        QCOMPARE(apiErrorTableActions().size(), 28);
        QCOMPARE(apiErrorTable().size(), 28);
        qsizetype rows = 0;
        QSet<QString> ids;
        QSet<QString> codes;
        // Three capital letters and four digits, as in A-SES1004. The first digit is the group and
        // the last three are the sequence number.
        static const QRegularExpression codeForm(QStringLiteral(R"(^A-[A-Z]{3}\d\d{3}$)"));
        for (const auto& action : apiErrorTableActions()) {
            const auto& actionRows = apiErrorTable().value(action);
            // value() gives an empty list for a key that is absent, so this also catches an action
            // that is listed but has no entry in the table. It must come before first() is called
            // below.
            QVERIFY2(!actionRows.isEmpty(), qPrintable(action.id));
            for (qsizetype i = 0; i < actionRows.size(); ++i) {
                const YorvAPIError& row = actionRows.at(i);
                QVERIFY(row.id.startsWith(action.id));
                QVERIFY2(codeForm.match(row.errorCode).hasMatch(), qPrintable(row.errorCode));
                // Sequence numbers run 001, 002, ... within the action, under one area and group.
                QCOMPARE(row.errorCode.right(3).toInt(), i + 1);
                // For A-SES1004 the first six characters are "A-SES1", which is the area with its
                // group digit.
                QCOMPARE(row.errorCode.left(6), actionRows.first().errorCode.left(6));
                ids.insert(row.id);
                codes.insert(row.errorCode);
                ++rows;
            }
        }
        QCOMPARE(rows, 135);
        QCOMPARE(ids.size(), 135);
        QCOMPARE(codes.size(), 135);
    }

    // Every row has its own text in the string table, and the table holds nothing else.
    void everyRowHasAText() {
        QFile file(QStringLiteral(":/strings/APIErrorMessages.json"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // If the JSON can't be parsed, the object is empty and the first row fails below for want
        // of a text.
        const QJsonObject texts = QJsonDocument::fromJson(file.readAll()).object();
        QSet<QString> rowIds;
        for (const auto& rows : apiErrorTable()) {
            for (const auto& row : rows) {
                rowIds.insert(row.id);
                QVERIFY2(!texts.value(row.id).toString().isEmpty(), qPrintable(row.id));
            }
        }
        const QStringList keys = texts.keys();
        // The loop has shown that no row lacks a text; comparing the sets also finds a text whose
        // row was renamed or removed.
        QCOMPARE(QSet<QString>(keys.cbegin(), keys.cend()), rowIds);
    }

    // Rows with an empty rowId expect the generic error, which is critical and can't be ignored.
    // For the others the flags belong to the single row, not to the status: 503 is critical for
    // the session but not for the scan.
    void lookup_data() {
        QTest::addColumn<QString>("actionId");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("rowId"); // empty: the generic error
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("critical");
        QTest::addColumn<bool>("ignorable");

        QTest::newRow("session 503") << "getSession"
                                     << "Retrieve Current User" << 503 << "getSessionServiceUnavailable"
                                     << "A-SES1004" << true << false;
        QTest::newRow("scan 503 is not critical")
            << "initiateScan"
            << "Initiate Network Scan" << 503 << "initiateScanServiceUnavailable"
            << "A-SCN1006" << false << true;
        QTest::newRow("cloud 504") << "getCloudStatus"
                                   << "Get Cloud Status" << 504 << "getCloudStatusGatewayTimeout"
                                   << "A-CLD1001" << false << false;
        QTest::newRow("token 504 is critical")
            << "requestUserToken"
            << "Send Sign-In Token" << 504 << "requestUserTokenGatewayTimeout"
            << "A-TKN2007" << true << false;
        // Sequence numbers follow the order of the rows, not of the statuses: 408 has 2008, after
        // 504 with 2007.
        QTest::newRow("token 408 is the last row")
            << "requestUserToken"
            << "Send Sign-In Token" << 408 << "requestUserTokenConnectionTimeout"
            << "A-TKN2008" << false << false;
        QTest::newRow("connect 400 after 503")
            << "initiateConnection"
            << "Initiate Connection To Network" << 400 << "initiateConnectionIncorrectPassword"
            << "A-CON2007" << false << false;
        QTest::newRow("401 rows stay in the table")
            << "getSession"
            << "Retrieve Current User" << 401 << "getSessionNotAuthorized"
            << "A-SES1001" << false << true;
        // The action id and the status do have a row, but the display name differs. The name is
        // part of the key, so the lookup falls back.
        QTest::newRow("other display name") << "getSession"
                                            << "Get Session" << 500 << ""
                                            << "" << true << false;
        QTest::newRow("unknown action") << "getWeather"
                                        << "Get Weather" << 500 << ""
                                        << "" << true << false;
        QTest::newRow("status not listed") << "getAlerts"
                                           << "Get Alerts" << 404 << ""
                                           << "" << true << false;
        // The lookup doesn't ask whether the status is a failure; 200 has no row and so gives the
        // generic error too.
        QTest::newRow("success status") << "getAlerts"
                                        << "Get Alerts" << 200 << ""
                                        << "" << true << false;
    }
    void lookup() {
        QFETCH(QString, actionId);
        QFETCH(QString, name);
        QFETCH(int, status);
        QFETCH(QString, rowId);
        QFETCH(QString, code);
        QFETCH(bool, critical);
        QFETCH(bool, ignorable);

        const APIError error = makeAPIError(actionId, name, status);
        QCOMPARE(asYorvError(error).isCritical(), critical);
        // The two kinds of error are alternatives of a variant, and get_if gives null for the one
        // not held. The generic one has no row id or code to compare, hence the early return.
        if (rowId.isEmpty()) {
            const auto* generic = std::get_if<GenericAPIError>(&error);
            QVERIFY(generic);
            QCOMPARE(generic->ignorable, false);
            // The number in the message is the status times 2967, so 500 reads as 1483500.
            QCOMPARE(generic->localizedErrorMessage(),
                     QStringLiteral("Requested action '%1' has failed (%2)").arg(name).arg(status * 2967));
            return;
        }
        const auto* row = std::get_if<YorvAPIError>(&error);
        QVERIFY(row);
        QCOMPARE(row->id, rowId);
        QCOMPARE(row->errorCode, code);
        QCOMPARE(row->httpCode, status);
        QCOMPARE(row->ignorable, ignorable);
    }

    // Pins the finished text with a literal, so that a change to the factor can't pass by being
    // made in the formula above as well: 418 * 2967 = 1240206.
    void genericMessageExample() {
        const APIError error = makeAPIError(QStringLiteral("createSession"), QStringLiteral("Sign In"), 418);
        QCOMPARE(asYorvError(error).localizedErrorMessage(),
                 QStringLiteral("Requested action 'Sign In' has failed (1240206)"));
    }

    void rowMessageIsTextThenCode() {
        const APIError error =
            makeAPIError(QStringLiteral("getSession"), QStringLiteral("Retrieve Current User"), 500);
        const QString message = displayMessage(std::get<YorvAPIError>(error));
        // The message shows the code with U+2011, the non-breaking hyphen, while errorCode itself
        // keeps the plain one. Searching a message for the stored code would find nothing.
        QVERIFY2(message.endsWith(QStringLiteral(" (A\u2011SES1002)")), qPrintable(message));
        // A wrapped message never breaks its code: no line break opportunity inside it.
        QTextBoundaryFinder lines(QTextBoundaryFinder::Line, message);
        // Position i lies between characters i - 1 and i. Starting two past the bracket tests
        // first the gap between "A" and the hyphen, and the last gap tested is the one before the
        // final digit. lastIndexOf skips any bracket in the text itself.
        for (qsizetype i = message.lastIndexOf(u'(') + 2; i < message.size() - 1; ++i) {
            lines.setPosition(i);
            QVERIFY2(!lines.isAtBoundary(),
                     qPrintable(QStringLiteral("breaks at %1 of %2").arg(i).arg(message)));
        }
        // Without a text the message would begin with the row's id, so this shows that the text
        // was found.
        QVERIFY(!message.startsWith(QStringLiteral("getSessionInternalServerError")));
        // A row without a text shows its id.
        const YorvAPIError unknown(QStringLiteral("someActionOddReason"), QStringLiteral("A-XYZ1001"), 500,
                                   true, false);
        QCOMPARE(unknown.localizedErrorMessage(), QStringLiteral("someActionOddReason (A\u2011XYZ1001)"));
    }

    // b shares only its id with a and is equal; c differs only in its id and is not.
    void rowsAreEqualById() {
        const YorvAPIError a(QStringLiteral("x"), QStringLiteral("A-AAA1001"), 500, true, false);
        const YorvAPIError b(QStringLiteral("x"), QStringLiteral("A-BBB2002"), 404, false, true);
        const YorvAPIError c(QStringLiteral("y"), QStringLiteral("A-AAA1001"), 500, true, false);
        QVERIFY(a == b);
        QVERIFY(!(a == c));
    }

    void thrownErrorsAreYorvErrors() {
        try {
            throwAPIError(QStringLiteral("getConnection"), QStringLiteral("Get Connection Status"), 409);
            // Without this line a call that returned normally would skip the handler and let the
            // test pass.
            QFAIL("nothing thrown");
        } catch (const YorvAPIError& error) {
            QCOMPARE(error.id, QStringLiteral("getConnectionDisconnected"));
        }
        try {
            throwAPIError(QStringLiteral("getConnection"), QStringLiteral("Get Connection Status"), 418);
            // This error is caught as the base class, by reference, so that its real type survives
            // for the dynamic_cast.
            QFAIL("nothing thrown");
        } catch (const YorvError& error) {
            QVERIFY(error.isCritical());
            QVERIFY(dynamic_cast<const GenericAPIError*>(&error));
        }
    }

    // The search goes by id alone: a string in the form of a display name finds nothing.
    void actionById() {
        QCOMPARE(apiActionById(QStringLiteral("deleteSavedNetwork"))->name,
                 QStringLiteral("Delete (Forget) A Saved Network"));
        QVERIFY(!apiActionById(QStringLiteral("Delete Session")));
    }
};

ORBEL_TEST_MAIN(TestAPIErrorTable)
#include "tst_apierrortable.moc"
