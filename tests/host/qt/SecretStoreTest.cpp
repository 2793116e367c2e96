// The WebDAV password: in the desktop's secret store when one answers on the
// session bus (the test runs under a private bus with GNOME Keyring, see
// secret_store.sh), else in the run directory's 0600 file; never both.
#include "host/qt/net/SecretStore.h"
#include "host/files/PasswordFile.h"
#include "host/qt/net/QtSyncServices.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>

namespace tav {

TEST(SecretStore, KeepsThePasswordInTheDesktopsStoreAndOutOfTheFile) {
    // Without the variable the test is skipped, not failed, so a run outside the script says
    // nothing about the secret store.
    if (!std::getenv("TAVRELO_SECRET_STORE_UP"))
        GTEST_SKIP() << "run through secret_store.sh, which starts a secret store";
    test::TempDir home;
    QtSyncServices services(home.path());
    const std::string url = "https://dav.example/remote.php/dav/files/me/";
    ASSERT_TRUE(services.savePassword(url, "me", "s3cret-不外传"));
    // Looked up past QtSyncServices, so the password is shown to lie in the store itself; "none"
    // marks a lookup that finds nothing.
    EXPECT_EQ(LookUpSecret(url, "me").value_or("none"), "s3cret-不外传");
    EXPECT_EQ(ReadPasswordFile(home.path(), url, "me"), "");
    EXPECT_EQ(services.loadPassword(url, "me"), "s3cret-不外传");
    EXPECT_EQ(services.loadPassword(url, "someone else"), "");
    // Saving an empty password removes the entry: the next load answers "" as for a user never
    // saved.
    ASSERT_TRUE(services.savePassword(url, "me", ""));
    EXPECT_EQ(services.loadPassword(url, "me"), "");
}

TEST(SecretStore, WithoutASessionBusThePasswordGoesToAFileOnlyTheUserReads) {
    test::TempDir home;
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    // Copied because unsetenv may invalidate the pointer from getenv.
    const std::string saved = bus ? bus : "";
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    ::setenv("XDG_RUNTIME_DIR", home.path().c_str(), 1);
    // A client without the address may still try the socket "bus" in XDG_RUNTIME_DIR, so that
    // points at the temporary directory too.
    EXPECT_FALSE(SecretStoreReachable());
    QtSyncServices services(home.path());
    const std::string url = "https://dav.example/dav/";
    // The tab and newline would upset a file of plain lines or tabbed fields, so they must come
    // back unchanged.
    ASSERT_TRUE(services.savePassword(url, "me", "pass\tword\n"));
    ASSERT_TRUE(services.savePassword("https://other.example/", "me", "other"));
    EXPECT_EQ(services.loadPassword(url, "me"), "pass\tword\n");
    EXPECT_EQ(services.loadPassword("https://other.example/", "me"), "other");
    struct stat info {};
    ASSERT_EQ(::stat(PasswordFilePath(home.path()).c_str(), &info), 0);
    // The mask drops the file-type bits of st_mode.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(home.read("SyncPassword").find("pass"), std::string::npos); // not in the clear either
    ASSERT_TRUE(services.savePassword(url, "me", ""));
    EXPECT_EQ(services.loadPassword(url, "me"), "");
    // Removing one entry leaves the other, which has the same user but another address.
    EXPECT_EQ(services.loadPassword("https://other.example/", "me"), "other");
    if (!saved.empty())
        ::setenv("DBUS_SESSION_BUS_ADDRESS", saved.c_str(), 1);
}

} // namespace tav
