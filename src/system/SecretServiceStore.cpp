#include "SecretServiceStore.h"

// GIO, under libsecret, names a struct field "signals", which Qt defines as a macro.
#undef signals
#include <libsecret/secret.h>

#include <memory>

namespace SecretServiceStore {
namespace {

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

Attributes attributes(const QString& service, const std::optional<QString>& account) {
    Attributes table(g_hash_table_new_full(g_str_hash, g_str_equal, g_free, g_free));
    g_hash_table_insert(table.get(), g_strdup("service"), g_strdup(service.toUtf8().constData()));
    if (account) {
        g_hash_table_insert(table.get(), g_strdup("account"), g_strdup(account->toUtf8().constData()));
    }
    return table;
}

// Takes over a GError, filling the caller's failure; true when there was one.
bool failed(GError* gerror, std::optional<Failure>& error) {
    if (!gerror) {
        return false;
    }
    error = Failure{gerror->code, QString::fromUtf8(gerror->message)};
    g_error_free(gerror);
    return true;
}

struct ItemListDeleter {
    void operator()(GList* items) const { g_list_free_full(items, g_object_unref); }
};
using ItemList = std::unique_ptr<GList, ItemListDeleter>;

ItemList search(const QString& service, SecretSearchFlags flags, std::optional<Failure>& error) {
    GError* gerror = nullptr;
    const Attributes query = attributes(service, std::nullopt);
    ItemList items(secret_password_searchv_sync(schema(), query.get(), flags, nullptr, &gerror));
    if (failed(gerror, error)) {
        return nullptr;
    }
    return items;
}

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
    const ItemList items = search(service, SecretSearchFlags(SECRET_SEARCH_ALL), error);
    for (GList* node = items.get(); node; node = node->next) {
        result.append(attribute(SECRET_RETRIEVABLE(node->data), "account"));
    }
    return result;
}

bool store(const QString& service, const QString& account, const QString& secret,
           std::optional<Failure>& error) {
    GError* gerror = nullptr;
    const Attributes values = attributes(service, account);
    QByteArray password = secret.toUtf8();
    secret_password_storev_sync(schema(), values.get(), SECRET_COLLECTION_DEFAULT,
                                service.toUtf8().constData(), password.constData(), nullptr, &gerror);
    password.fill('\0');
    return !failed(gerror, error);
}

std::optional<Credential> lookup(const QString& service, std::optional<Failure>& error) {
    const ItemList items =
        search(service, SecretSearchFlags(SECRET_SEARCH_UNLOCK | SECRET_SEARCH_LOAD_SECRETS), error);
    if (!items) {
        return std::nullopt;
    }
    auto* item = SECRET_RETRIEVABLE(items->data);
    GError* gerror = nullptr;
    SecretValue* value = secret_retrievable_retrieve_secret_sync(item, nullptr, &gerror);
    if (failed(gerror, error) || !value) {
        return std::nullopt;
    }
    const gchar* text = secret_value_get_text(value); // none when the secret is not UTF-8 text
    std::optional<Credential> credential;
    const QString account = attribute(item, "account");
    if (text && !account.isNull()) {
        credential = Credential{account, QString::fromUtf8(text)};
    }
    secret_value_unref(value);
    return credential;
}

bool remove(const QString& service, const std::optional<QString>& account, std::optional<Failure>& error) {
    GError* gerror = nullptr;
    const Attributes query = attributes(service, account);
    secret_password_clearv_sync(schema(), query.get(), nullptr, &gerror);
    return !failed(gerror, error);
}

} // namespace SecretServiceStore
