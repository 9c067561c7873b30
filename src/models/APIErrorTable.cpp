/*
 * Maps an API action and an HTTP status to an error with a support code, a critical flag and an
 * ignorable flag. tableSpec holds the source rows as plain literals; the first call to table()
 * expands them into a lookup by action and an ordered action list, which the functions after it
 * share and only read. makeAPIError picks the row for a status, or builds a GenericAPIError when
 * there is none, and throwAPIError throws what it picked. asYorvError lets code that holds the
 * variant use it through the common base class.
 */
#include "APIErrorTable.h"

namespace {

// One bit each, tested separately in table(); no row sets both.
enum Flags : unsigned { none = 0, critical = 1, ignorable = 2 };

// Position matters as well as content: a row's place in its action's list becomes the last three
// digits of its support code.
struct RowSpec {
    // Appended to the action's id to form the error's id: "NotFound" under getUser gives
    // "getUserNotFound".
    const char* reason;
    // The value makeAPIError matches on. It is unique within each action; of two equal ones, a
    // status lookup would only ever reach the first.
    int status;
    unsigned flags;
};

// One action before expansion. The pointers refer to string literals, which last for the whole
// run, so the list itself can go once table() has copied the texts into QStrings.
struct ActionSpec {
    const char* id;
    const char* name;
    const char* codePrefix; // "A-" + area + group; the row's sequence 001, 002, ... follows
    QList<RowSpec> rows;
};

// The table as documented for support: per action, its rows in order.
QList<ActionSpec> tableSpec() {
    // Inserting a row ahead of others shifts the codes of those after it, while one added at the
    // end leaves them alone: IncorrectPassword (400) stands seventh under initiateConnection and
    // so has the code A-CON2007. A status can mean different things by action: 403 is
    // AlreadyAuthenticated for createUser but DeniedByPolicy for initiateConnection, and 503 is
    // ignorable for initiateScan but critical elsewhere.
    return {
        {"getSession",
         "Retrieve Current User",
         "A-SES1",
         {{"NotAuthorized", 401, ignorable},
          {"InternalServerError", 500, critical},
          {"BadGateway", 502, critical},
          {"ServiceUnavailable", 503, critical}}},
        {"createSession",
         "Sign In",
         "A-SES2",
         {{"BadRequest", 400, none},
          {"UserNotFound", 404, none},
          {"UnprocessableEntity", 422, none},
          {"InternalServerError", 500, critical},
          {"BadGateway", 502, critical},
          {"ServiceUnavailable", 503, critical}}},
        {"deleteSession",
         "Delete Session",
         "A-SES3",
         {{"BadRequest", 400, none},
          {"Unauthorized", 401, none},
          {"InternalServerError", 500, critical},
          {"BadGateway", 502, critical},
          {"ServiceUnavailable", 503, critical}}},
        {"getAllUsers",
         "Get Users List",
         "A-USR1",
         {{"Unauthorized", 401, none},
          {"InternalServerError", 500, critical},
          {"BadGateway", 502, critical},
          {"ServiceUnavailable", 503, critical}}},
        {"createUser",
         "Create New User",
         "A-USR2",
         {{"AlreadyAuthenticated", 403, none},
          {"TokenExpired", 404, none},
          {"TokenIncorrect", 409, none},
          {"InvalidFormatting", 422, none},
          {"TooManyAttempts", 429, none},
          {"InternalServerError", 500, critical},
          {"BadGateway", 502, critical},
          {"ServiceUnavailable", 503, critical}}},
        {"deleteAllOtherUsers",
         "Delete all other users",
         "A-USR3",
         {{"Unauthorized", 401, none},
          {"InternalServerError", 500, critical},
          {"BadGateway", 502, critical},
          {"ServiceUnavailable", 503, critical}}},
        {"getUser",
         "Get Specific User",
         "A-USR4",
         {{"Unauthorized", 401, none},
          {"NotFound", 404, none},
          {"InternalServerError", 500, critical},
          {"BadGateway", 502, critical},
          {"ServiceUnavailable", 503, critical}}},
        {"deleteSpecificUser",
         "Delete Specific User",
         "A-USR5",
         {{"BadRequest", 400, none},
          {"Unauthorized", 401, none},
          {"NotFound", 404, none},
          {"InternalServerError", 500, critical},
          {"BadGateway", 502, critical},
          {"ServiceUnavailable", 503, critical}}},
        {"requestUserToken",
         "Send Sign-In Token",
         "A-TKN2",
         {{"BadRequest", 400, none},
          {"AlreadyAuthenticated", 403, none},
          {"InvalidEmail", 422, none},
          {"InternalServerError", 500, critical},
          {"BadGateway", 502, critical},
          {"ServiceUnavailable", 503, critical},
          {"GatewayTimeout", 504, critical},
          {"ConnectionTimeout", 408, none}}},
        {"getVisibleAccessPoints",
         "Get Visible Access Points",
         "A-VAP1",
         {{"InternalServerError", 500, critical},
          {"BadGateway", 502, critical},
          {"ServiceUnavailable", 503, critical}}},
        {"getAllSavedNetworks",
         "Get All Saved Networks",
         "A-NET1",
         {{"InternalServerError", 500, critical},
          {"BadGateway", 502, critical},
          {"ServiceUnavailable", 503, critical}}},
        {"addSavedNetwork",
         "Add Saved Network",
         "A-NET2",
         {{"BadRequest", 400, none},
          {"InformationIncorrect", 422, none},
          {"InternalServerError", 500, critical},
          {"BadGateway", 502, critical},
          {"ServiceUnavailable", 503, critical}}},
        {"getSavedNetwork",
         "Get Specific Saved Network",
         "A-NET3",
         {{"NotFound", 404, none},
          {"InternalServerError", 500, critical},
          {"BadGateway", 502, critical},
          {"ServiceUnavailable", 503, critical}}},
        {"deleteSavedNetwork",
         "Delete (Forget) A Saved Network",
         "A-NET4",
         {{"Unauthorized", 401, none},
          {"NotFound", 404, none},
          {"InternalServerError", 500, critical},
          {"BadGateway", 502, critical},
          {"ServiceUnavailable", 503, critical}}},
        {"whitelistBSSID",
         "Whitelist New Access Points",
         "A-NET5",
         {{"BadRequest", 400, none},
          {"Unauthorized", 401, ignorable},
          {"InvalidFormatting", 422, none},
          {"InternalServerError", 500, critical},
          {"BadGateway", 502, critical},
          {"ServiceUnavailable", 503, critical}}},
        {"getConnection",
         "Get Connection Status",
         "A-CON1",
         {{"Disconnected", 409, ignorable},
          {"InternalServerError", 500, critical},
          {"BadGateway", 502, critical},
          {"ServiceUnavailable", 503, critical}}},
        {"initiateConnection",
         "Initiate Connection To Network",
         "A-CON2",
         {{"NetworkNotFound", 404, none},
          {"DeniedByPolicy", 403, none},
          {"InvalidInformation", 422, none},
          {"InternalServerError", 500, critical},
          {"ConnectionFailed", 502, critical},
          {"ServiceUnavailable", 503, critical},
          {"IncorrectPassword", 400, none}}},
        {"endConnection",
         "Disconnect From Network",
         "A-CON3",
         {{"AlreadyDisconnected", 409, ignorable},
          {"InternalServerError", 500, critical},
          {"BadGateway", 502, critical},
          {"ServiceUnavailable", 503, critical}}},
        {"initiateScan",
         "Initiate Network Scan",
         "A-SCN1",
         {{"NotSupported", 400, ignorable},
          {"Unauthorized", 401, ignorable},
          {"UnprocessableEntity", 422, none},
          {"InternalServerError", 500, critical},
          {"BadGateway", 502, critical},
          {"ServiceUnavailable", 503, ignorable}}},
        {"getHealth",
         "Get Device Status",
         "A-HEA1",
         {{"InternalServerError", 500, critical},
          {"BadGateway", 502, critical},
          {"ServiceUnavailable", 503, critical}}},
        {"getCloudStatus",
         "Get Cloud Status",
         "A-CLD1",
         {{"GatewayTimeout", 504, none},
          {"InternalServerError", 500, critical},
          {"BadGateway", 502, critical},
          {"ServiceUnavailable", 503, critical}}},
        {"getOrbelInfo",
         "Get Orbel Info",
         "A-ORB1",
         {{"InternalServerError", 500, critical},
          {"BadGateway", 502, critical},
          {"ServiceUnavailable", 503, critical}}},
        {"automaticReset",
         "Erase All Settings and Data",
         "A-RST1",
         {{"Unauthorized", 401, none},
          {"RequestDenied", 403, none},
          {"InternalServerError", 500, critical},
          {"BadGateway", 502, critical},
          {"ServiceUnavailable", 503, critical}}},
        {"manualReset",
         "Manual Factory Reset",
         "A-RST2",
         {{"IncorrectToken", 400, none},
          {"RequestDenied", 422, none},
          {"InternalServerError", 500, critical},
          {"BadGateway", 502, critical},
          {"ServiceUnavailable", 503, critical}}},
        {"getPolicies",
         "Get Policy Information",
         "A-POL1",
         {{"Unauthorized", 401, none},
          {"InternalServerError", 500, critical},
          {"BadGateway", 502, critical},
          {"ServiceUnavailable", 503, critical}}},
        {"requestLogUpload",
         "Request Log Upload",
         "A-SUP1",
         {{"InternalServerError", 500, critical},
          {"BadGateway", 502, critical},
          {"ServiceUnavailable", 503, critical},
          {"GatewayTimeout", 504, none},
          {"UnprocessableEntity", 422, none}}},
        {"performReboot",
         "Perform Reboot",
         "A-RBT1",
         {{"Unauthorized", 401, none},
          {"InternalServerError", 500, critical},
          {"BadGateway", 502, critical},
          {"ServiceUnavailable", 503, critical}}},
        {"getAlerts",
         "Get Alerts",
         "A-ALT1",
         {{"Unauthorized", 401, none},
          {"UnprocessableEntity", 422, none},
          {"InternalServerError", 500, critical},
          {"BadGateway", 502, critical},
          {"ServiceUnavailable", 503, critical}}},
    };
}

// The expanded form. A QHash keeps no order, so the actions are also listed separately to preserve
// the order of the source table.
struct Table {
    QList<YorvAPIAction> actions;
    QHash<YorvAPIAction, QList<YorvAPIError>> rows;
};

const Table& table() {
    // The lambda runs on the first call, once even when threads arrive together. The result is
    // const and lives until program exit, so the references given out below stay valid and reading
    // them needs no lock.
    static const Table built = [] {
        Table result;
        for (const ActionSpec& spec : tableSpec()) {
            const YorvAPIAction action{QString::fromLatin1(spec.id), QString::fromLatin1(spec.name)};
            QList<YorvAPIError> rows;
            // Restarts for each action and is raised before use, so the first row gets 001.
            int sequence = 0;
            for (const RowSpec& row : spec.rows) {
                ++sequence;
                // UserNotFound, second under createSession, gets the id
                // "createSessionUserNotFound" and the code "A-SES2" + "002" = "A-SES2002". Three
                // digits is a minimum width, padded with zeros.
                rows.append(YorvAPIError(action.id + QLatin1String(row.reason),
                                         QLatin1String(spec.codePrefix) +
                                             QStringLiteral("%1").arg(sequence, 3, 10, QLatin1Char('0')),
                                         row.status, (row.flags & critical) != 0,
                                         (row.flags & ignorable) != 0));
            }
            result.actions.append(action);
            // Inserting under an equal key replaces the earlier rows, while the action list would
            // keep both entries, so actions must differ from one another.
            result.rows.insert(action, rows);
        }
        return result;
    }();
    return built;
}

} // namespace

const QHash<YorvAPIAction, QList<YorvAPIError>>& apiErrorTable() {
    return table().rows;
}

// In the order of the source table, which iterating over apiErrorTable() does not give.
const QList<YorvAPIAction>& apiErrorTableActions() {
    return table().actions;
}

// Scans the list because a hash key is built from the name too, and only the id is known here. The
// comparison is case-sensitive, and the result is a copy.
std::optional<YorvAPIAction> apiActionById(const QString& id) {
    for (const YorvAPIAction& action : table().actions) {
        if (action.id == id) {
            return action;
        }
    }
    return std::nullopt;
}

// With the id and name of getHealth, status 502 finds the second row and gives A-HEA1002,
// critical. Status 404 finds the action but no row, and falls through to the same generic error as
// an action that is not in the table.
APIError makeAPIError(const QString& actionId, const QString& actionName, int httpStatus) {
    const auto& rows = table().rows;
    const auto entry = rows.constFind(YorvAPIAction{actionId, actionName});
    if (entry != rows.constEnd()) {
        for (const YorvAPIError& row : *entry) {
            if (row.httpCode == httpStatus) {
                return row;
            }
        }
    }
    // Widened so that no status, however odd, can overflow the support number.
    const qint64 number = qint64(httpStatus) * 2967;
    // For getHealth and 404 the number is 404 * 2967 = 1198668, and the text reads "Requested
    // action 'Get Device Status' has failed (1198668)". In 32 bits the product would overflow from
    // status 723790 on. Both places are filled in one pass, so a "%2" inside the action name stays
    // as it is.
    return GenericAPIError(
        QStringLiteral("Requested action '%1' has failed (%2)").arg(actionName, QString::number(number)),
        httpStatus);
}

// Throws the concrete error held by the variant, not the variant itself, so that handlers for
// YorvAPIError, GenericAPIError or their base YorvError catch it; a thrown APIError would match
// none of them.
void throwAPIError(const QString& actionId, const QString& actionName, int httpStatus) {
    std::visit([](const auto& error) { throw error; }, makeAPIError(actionId, actionName, httpStatus));
    // The visitor throws for each alternative, so control cannot arrive here. If a visitor ever
    // returned normally, passing this marker would be undefined behaviour.
    Q_UNREACHABLE();
}

// The reference points into the variant passed in, so it holds only while that variant lives and
// keeps the same error. A result of makeAPIError must be stored in a variable before a reference
// from here is kept.
const YorvError& asYorvError(const APIError& error) {
    // The written return type is needed: visit demands one common type from all alternatives, and
    // a deduced one would be each alternative's own class, by value.
    return std::visit([](const auto& e) -> const YorvError& { return e; }, error);
}
