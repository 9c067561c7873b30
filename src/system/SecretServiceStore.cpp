/*
 * Keeps credentials through libsecret's synchronous calls, translating between Qt text and GLib
 * data. Each operation first builds an attribute table, which is where unusable values are refused
 * before the service is contacted. accounts() and lookup() share search(), while store() and
 * remove() call libsecret directly. A GError goes through failed(), which frees it and fills the
 * caller's failure. That failure is written only when something goes wrong and is not reset on
 * success, so callers should pass an empty one.
 */
#include "SecretServiceStore.h"

#include <QStringDecoder>

// GIO, under libsecret, names a struct field "signals", which Qt defines as a macro.
#undef signals
#include <libsecret/secret.h>

#include <memory>

namespace SecretServiceStore {
namespace {

// The schema name takes part in matching because no flag turns that off, so changing it would hide
// items already stored. Value initialization leaves the rest of the attribute array zeroed, which
// ends the list for libsecret.
const SecretSchema* schema() {
    static const SecretSchema instance = [] {
        SecretSchema s{};
        s.name = "org.yorv.Client.GenericPassword";
        s.flags = SECRET_SCHEMA_NONE;
        s.attributes[0] = {"service", SECRET_SCHEMA_ATTRIBUTE_STRING};
        s.attributes[1] = {"account", SECRET_SCHEMA_ATTRIBUTE_STRING};
        return s;
    }();
    return &instance;
}

struct HashTableDeleter {
    void operator()(GHashTable* table) const { g_hash_table_unref(table); }
};
using Attributes = std::unique_ptr<GHashTable, HashTableDeleter>;

// The UTF-8 form of an attribute value; none when it would not read back as the same text (a NUL
// ends a C string; a lone surrogate has no UTF-8 form).
std::optional<QByteArray> attributeValue(const QString& text) {
    QByteArray bytes = text.toUtf8();
    // Without this test "a", NUL, "b" would be stored as "a" and could match another account's
    // item. The text itself is checked for lone surrogates because toUtf8 substitutes them without
    // reporting an error.
    if (bytes.contains('\0') || !text.isValidUtf16()) {
        return std::nullopt;
    }
    return bytes;
}

// The query or item attributes; none (with the failure filled) when a value cannot be one.
std::optional<Attributes> attributes(const QString& service, const std::optional<QString>& account,
                                     std::optional<Failure>& error) {
    const std::optional<QByteArray> serviceValue = attributeValue(service);
    // An absent account gets an empty placeholder so that the test below passes. It is not
    // inserted, and the query then matches every account of the service.
    const std::optional<QByteArray> accountValue = account ? attributeValue(*account) : QByteArray();
    if (!serviceValue || !accountValue) {
        error = Failure{0, QStringLiteral("an attribute value holds a NUL or is not valid text"),
                        Failure::Kind::refused};
        return std::nullopt;
    }
    // The table frees its keys and values with g_free, so even the literal keys must be
    // duplicated.
    Attributes table(g_hash_table_new_full(g_str_hash, g_str_equal, g_free, g_free));
    g_hash_table_insert(table.get(), g_strdup("service"), g_strdup(serviceValue->constData()));
    if (account) {
        g_hash_table_insert(table.get(), g_strdup("account"), g_strdup(accountValue->constData()));
    }
    return table;
}

// The domain is compared along with the code because numbers repeat between domains: 2 is
// SECRET_ERROR_IS_LOCKED, but also G_IO_ERROR_EXISTS.
Failure::Kind kindOf(const GError* gerror) {
    if (gerror->domain == SECRET_ERROR && gerror->code == SECRET_ERROR_IS_LOCKED) {
        return Failure::Kind::locked;
    }
    if (gerror->domain == G_DBUS_ERROR &&
        (gerror->code == G_DBUS_ERROR_SERVICE_UNKNOWN || gerror->code == G_DBUS_ERROR_NAME_HAS_NO_OWNER ||
         gerror->code == G_DBUS_ERROR_SPAWN_EXEC_FAILED || gerror->code == G_DBUS_ERROR_SPAWN_FAILED ||
         gerror->code == G_DBUS_ERROR_SPAWN_CHILD_EXITED ||
         gerror->code == G_DBUS_ERROR_SPAWN_SERVICE_NOT_FOUND || gerror->code == G_DBUS_ERROR_NO_SERVER ||
         gerror->code == G_DBUS_ERROR_FILE_NOT_FOUND)) {
        return Failure::Kind::noService;
    }
    // No session bus to reach at all.
    if (gerror->domain == G_IO_ERROR &&
        (gerror->code == G_IO_ERROR_NOT_FOUND || gerror->code == G_IO_ERROR_CONNECTION_REFUSED)) {
        return Failure::Kind::noService;
    }
    return Failure::Kind::other;
}

// Takes over a GError, filling the caller's failure; true when there was one.
bool failed(GError* gerror, std::optional<Failure>& error) {
    if (!gerror) {
        return false;
    }
    // Message and kind are taken before the error is freed; the QString holds its own copy.
    error = Failure{gerror->code, QString::fromUtf8(gerror->message), kindOf(gerror)};
    g_error_free(gerror);
    return true;
}

struct ItemListDeleter {
    void operator()(GList* items) const { g_list_free_full(items, g_object_unref); }
};
using ItemList = std::unique_ptr<GList, ItemListDeleter>;

// A null result means either a failure or no match, since an empty GList is a null pointer. Only
// the failure argument tells them apart.
ItemList search(const QString& service, SecretSearchFlags flags, std::optional<Failure>& error) {
    const std::optional<Attributes> query = attributes(service, std::nullopt, error);
    if (!query) {
        return nullptr;
    }
    GError* gerror = nullptr;
    ItemList items(secret_password_searchv_sync(schema(), query->get(), flags, nullptr, &gerror));
    if (failed(gerror, error)) {
        return nullptr;
    }
    return items;
}

// A missing attribute gives a null string, an empty one a string that is empty but not null.
// lookup() relies on this difference.
QString attribute(SecretRetrievable* item, const char* name) {
    GHashTable* values = secret_retrievable_get_attributes(item);
    const auto* value = static_cast<const char*>(g_hash_table_lookup(values, name));
    QString text = value ? QString::fromUtf8(value) : QString();
    g_hash_table_unref(values);
    return text;
}

} // namespace

QList<QString> accounts(const QString& service, std::optional<Failure>& error) {
    QList<QString> result;
    // Asks for all matches but neither unlocks a keyring nor loads secrets. After a failure the
    // list is null, so the loop is skipped and the result is empty.
    const ItemList items = search(service, SecretSearchFlags(SECRET_SEARCH_ALL), error);
    for (GList* node = items.get(); node; node = node->next) {
        result.append(attribute(SECRET_RETRIEVABLE(node->data), "account"));
    }
    return result;
}

bool store(const QString& service, const QString& account, const QString& secret,
           std::optional<Failure>& error) {
    const std::optional<Attributes> values = attributes(service, account, error);
    if (!values) {
        return false;
    }
    QByteArray password = secret.toUtf8();
    // The whole byte string with its length: a NUL inside does not end it.
    SecretValue* value = secret_value_new(password.constData(), password.size(), "text/plain");
    // The SecretValue has its own copy by now, so this temporary one can be overwritten before the
    // blocking call.
    password.fill('\0');
    GError* gerror = nullptr;
    secret_password_storev_binary_sync(schema(), values->get(), SECRET_COLLECTION_DEFAULT,
                                       service.toUtf8().constData(), value, nullptr, &gerror);
    secret_value_unref(value);
    return !failed(gerror, error);
}

std::optional<Credential> lookup(const QString& service, std::optional<Failure>& error) {
    // Without SECRET_SEARCH_ALL the search stops at the first match, so only the head of the list
    // is read below.
    const ItemList items =
        search(service, SecretSearchFlags(SECRET_SEARCH_UNLOCK | SECRET_SEARCH_LOAD_SECRETS), error);
    if (!items) {
        return std::nullopt;
    }
    // An item of a keyring still locked after the search (its unlock refused or not possible)
    // is kept, but cannot be read.
    if (SECRET_IS_ITEM(items->data) && secret_item_get_locked(SECRET_ITEM(items->data))) {
        error = Failure{0, QStringLiteral("the keyring that keeps it is locked"), Failure::Kind::locked};
        return std::nullopt;
    }
    auto* item = SECRET_RETRIEVABLE(items->data);
    GError* gerror = nullptr;
    SecretValue* value = secret_retrievable_retrieve_secret_sync(item, nullptr, &gerror);
    if (failed(gerror, error)) {
        return std::nullopt;
    }
    if (!value) {
        error = Failure{0, QStringLiteral("the Secret Service gave no secret for the item"),
                        Failure::Kind::other};
        return std::nullopt;
    }
    gsize length = 0;
    const gchar* bytes = secret_value_get(value, &length);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The explicit length keeps NULs inside the secret. Decoding happens in this conversion to
    // QString, so hasError() must come after it.
    const QString text = decoder.decode(QByteArrayView(bytes, qsizetype(length)));
    std::optional<Credential> credential;
    const QString account = attribute(item, "account");
    // An item without an account, or with undecodable bytes, gives no credential and leaves the
    // failure untouched, just as when nothing is found.
    if (!decoder.hasError() && !account.isNull()) { // a secret that is not UTF-8 text is no password
        credential = Credential{account, text};
    }
    secret_value_unref(value);
    return credential;
}

// Success means that no error was reported: the call's own result is not used, so removing
// something that does not exist also returns true.
bool remove(const QString& service, const std::optional<QString>& account, std::optional<Failure>& error) {
    const std::optional<Attributes> query = attributes(service, account, error);
    if (!query) {
        return false;
    }
    GError* gerror = nullptr;
    secret_password_clearv_sync(schema(), query->get(), nullptr, &gerror);
    return !failed(gerror, error);
}

} // namespace SecretServiceStore
