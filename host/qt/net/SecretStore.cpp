/*
 * Keeps WebDAV passwords in the desktop's secret store through libsecret's blocking calls, each
 * entry found by its url and user attributes. Lookup and storing both ask SecretStoreReachable
 * first, so without a session bus they return at once and the caller can fall back.
 */
#include "host/qt/net/SecretStore.h"

#include "host/files/FileOps.h"

#include <libsecret/secret.h>

#include <cstdlib>

namespace tav {

namespace {

// Static, so the returned pointer stays valid between calls. The entry with the null name ends the
// attribute list.
const SecretSchema* schema() {
    static const SecretSchema s = {"io.github.tavrelo.Tavrelo.WebDav",
                                   SECRET_SCHEMA_NONE,
                                   {{"url", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                    {"user", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                    {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                                   0,
                                   nullptr,
                                   nullptr,
                                   nullptr,
                                   nullptr,
                                   nullptr,
                                   nullptr,
                                   nullptr};
    return &s;
}

} // namespace

bool SecretStoreReachable() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address && *address)
        return true;
    // Without the variable, the bus socket is looked for: /run/user/1000 gives /run/user/1000/bus.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    return runtime && *runtime && FileExists(std::string(runtime) + "/bus");
}

std::optional<std::string> LookUpSecret(const std::string& url, const std::string& user) {
    if (!SecretStoreReachable())
        return std::nullopt;
    GError* error = nullptr;
    gchar* secret = secret_password_lookup_sync(schema(), nullptr, &error, "url", url.c_str(), "user",
                                                user.c_str(), nullptr);
    // An error means the store could not be asked; a null secret without an error means it holds
    // none and gives "".
    if (error) {
        g_error_free(error);
        return std::nullopt;
    }
    std::string password = secret ? secret : "";
    if (secret)
        secret_password_free(secret);
    return password;
}

bool StoreSecret(const std::string& url, const std::string& user, const std::string& password) {
    if (!SecretStoreReachable())
        return false;
    GError* error = nullptr;
    gboolean done = FALSE;
    if (password.empty()) {
        secret_password_clear_sync(schema(), nullptr, &error, "url", url.c_str(), "user", user.c_str(),
                                   nullptr);
        // Judged by the error, not by the return value, which is FALSE when nothing matched:
        // removing a password that was never kept succeeds.
        done = !error;
    } else {
        const std::string label = "Tavrelo WebDAV " + user + " @ " + url;
        done =
            secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), password.c_str(),
                                       nullptr, &error, "url", url.c_str(), "user", user.c_str(), nullptr);
    }
    if (error)
        g_error_free(error);
    return done;
}

} // namespace tav
