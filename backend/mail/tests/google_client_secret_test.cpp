/*
 * Follows the custom Google client secret through saving, reading and moving. It belongs in the
 * SecretStore and must not stay in the settings table or show up in the state, which only says
 * whether one is set. The tests pair a store that works with one that refuses, and look at the raw
 * table as well as the state.
 */
#include "backend/mail/store/google_client_secret.h"

#include <gtest/gtest.h>

#include "backend/mail/mail_state.h"
#include "backend/mail/message/mail_error.h"
#include "backend/mail/store/mail_tables.h"
#include "backend/mail/store/settings_store.h"
#include "backend/shell/failures.h"
#include "backend/store/store.h"
#include "testing/backend/temporary_folder.h"

namespace zivo::mail {
namespace {

using nlohmann::json;

// A store that cannot keep anything, like a desktop without a Secret Service.
class RefusingSecretStore : public SecretStore {
public:
    // saveSettings has to turn this MailError into a shell::Refusal, since that is what its
    // callers expect.
    void set(const std::string&, const std::string&) override { throw MailError(kCouldNotSaveSecret); }
    std::optional<std::string> get(const std::string&) override { return std::nullopt; }
    void remove(const std::string&) override {}
};

class GoogleClientSecret : public ::testing::Test {
protected:
    GoogleClientSecret() : store_(folder_ / store::kDatabaseFileName, schema()), db_(store_.connect()) {}
    ~GoogleClientSecret() override { std::filesystem::remove_all(folder_); }

    static store::SchemaRegistry schema() {
        store::SchemaRegistry registry;
        registry.add("mail", createMailTables);
        return registry;
    }

    // Reads the table directly, because the state hides the secret and could not show that it had
    // been written there.
    std::vector<std::string> storedKeys() {
        std::vector<std::string> keys;
        auto rows = db_.prepare("SELECT key FROM mail_settings ORDER BY key");
        while (rows.step()) keys.push_back(rows.text("key"));
        return keys;
    }

    // Not a passive read: building the state also tries to move a secret left in the table into
    // the given store.
    json settings(SecretStore& secrets) { return mailState(db_, secrets, 0, "2027-01-15")["settings"]; }

    std::filesystem::path folder_ = zivo::testing::makeTemporaryFolder("zivo-mail-secret");
    store::Store store_;
    store::Database db_;
};

TEST_F(GoogleClientSecret, KeptInTheSecretStoreOnlyAndRemovedWhenEmpty) {
    auto secrets = memorySecretStore();
    // The secret is trimmed before it is kept, so "  s3cret " is stored as "s3cret".
    saveSettings(db_, json{{"google_client_secret", "  s3cret "}, {"notify", false}}, *secrets);
    EXPECT_EQ(googleClientSecret(*secrets), "s3cret");
    EXPECT_EQ(storedKeys(), std::vector<std::string>{"notify"});
    json shown = settings(*secrets);
    EXPECT_FALSE(shown.contains("google_client_secret"));
    EXPECT_EQ(shown["google_client_secret_set"], true);
    EXPECT_EQ(shown["notify"], false);

    // Empty text is an instruction to remove the secret, not a value to keep.
    saveSettings(db_, json{{"google_client_secret", ""}}, *secrets);
    EXPECT_EQ(googleClientSecret(*secrets), std::nullopt);
    EXPECT_EQ(settings(*secrets)["google_client_secret_set"], false);
}

TEST_F(GoogleClientSecret, AStoreThatCannotKeepItRefusesTheWholeChange) {
    RefusingSecretStore secrets;
    try {
        // The harmless notify travels along to show that nothing from a refused change reaches the
        // table.
        saveSettings(db_, json{{"google_client_secret", "s3cret"}, {"notify", false}}, secrets);
        ADD_FAILURE();
    } catch (const shell::Refusal& refusal) {
        EXPECT_EQ(refusal.kind(), shell::RefusalKind::serviceFailed);
        EXPECT_EQ(std::string(refusal.what()), "Could not save the password in your keyring.");
    }
    EXPECT_TRUE(storedKeys().empty());
    EXPECT_EQ(settings(secrets)["google_client_secret_set"], false);
}

TEST_F(GoogleClientSecret, AValueLeftInTheTableMovesIntoTheStoreOnFirstRead) {
    // Table values are JSON text, so the inner quotes belong to the stored form; after the move
    // the secret reads old-secret without them.
    db_.run("INSERT INTO mail_settings (key, value) VALUES ('google_client_secret', '\"old-secret\"')");
    // Without a store that keeps it, it stays rather than being lost.
    RefusingSecretStore refusing;
    // The flag reports what the secret store holds, so it stays false while the value sits only in
    // the table.
    EXPECT_EQ(settings(refusing)["google_client_secret_set"], false);
    EXPECT_EQ(storedKeys(), std::vector<std::string>{"google_client_secret"});

    auto secrets = memorySecretStore();
    EXPECT_EQ(settings(*secrets)["google_client_secret_set"], true);
    EXPECT_EQ(googleClientSecret(*secrets), "old-secret");
    // The row goes once the store has kept the value.
    EXPECT_TRUE(storedKeys().empty());
}

}  // namespace
}  // namespace zivo::mail
