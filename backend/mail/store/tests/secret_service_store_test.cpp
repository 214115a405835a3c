/*
 * Holds two implementations of SecretStore to the same contract: one in memory and one backed by
 * the desktop's Secret Service. A missing secret reads as nullopt, while a secret that cannot be
 * stored raises MailError.
 */
#include <gtest/gtest.h>

#include "backend/mail/message/mail_error.h"
#include "backend/mail/store/secret_store.h"

namespace zivo::mail {
namespace {

TEST(MemorySecretStore, KeepsReplacesAndForgets) {
    auto secrets = memorySecretStore();
    EXPECT_EQ(secrets->get("imap:ann@x.org"), std::nullopt);
    secrets->set("imap:ann@x.org", "one");
    secrets->set("imap:ann@x.org", "two");
    EXPECT_EQ(secrets->get("imap:ann@x.org"), "two");
    secrets->remove("imap:ann@x.org");
    EXPECT_EQ(secrets->get("imap:ann@x.org"), std::nullopt);
    // The space makes this an invalid account id, which set refuses by throwing.
    EXPECT_THROW(secrets->set("imap:ann x", "pw"), MailError);
}

// Runs on a private session bus where no Secret Service answers.
TEST(SecretServiceStore, WithoutASecretServiceNothingIsKeptAndNothingHangs) {
    auto secrets = secretServiceStore();
    try {
        secrets->set("imap:ann@x.org", "app password");
        ADD_FAILURE() << "kept without a Secret Service";
    } catch (const MailError& failure) {
        EXPECT_EQ(std::string(failure.what()), "Could not save the password in your keyring.");
    }
    // Only set reports the absent service. Reading finds nothing and removing does nothing, so
    // callers need no handler around either.
    EXPECT_EQ(secrets->get("imap:ann@x.org"), std::nullopt);
    secrets->remove("imap:ann@x.org");
    EXPECT_THROW(secrets->set("not an account", "pw"), MailError);
}

}  // namespace
}  // namespace zivo::mail
