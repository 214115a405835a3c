/*
 * Checks how the form for adding an IMAP account is validated: which message a bad field brings,
 * which field is reported first, and how accepted values are cleaned up. A table of raw values
 * runs through checkImapForm one row at a time, and one more form is then checked for the values
 * it hands on.
 */
#include "backend/mail/imap/imap_connect.h"

#include <gtest/gtest.h>

namespace zivo::mail {
namespace {

using nlohmann::json;

// The fields are JSON values, not strings and numbers, so rows can also try null, a boolean, a
// fraction or a number sent as text.
struct FormCase {
    json host;
    json port;
    json email;
    json password;
    std::string refusal;  // empty: accepted
};

TEST(ImapConnectForm, FieldsAreCheckedInOrder) {
    const std::string host = "Enter the mail server, like imap.example.com.";
    const std::string port = "Enter the port, usually 993.";
    const std::string email = "Enter your email address.";
    const std::string password = "Enter the app password.";
    const std::string outlook =
        "Outlook.com no longer lets mail apps sign in with a password. Use desktop mail or Sign in with Microsoft.";
    // Rows with several bad fields fix the order: all four bad gives the host message, and a good
    // host with port 0 and nulls after it gives the port message. The Outlook refusal comes last,
    // since an empty password is reported before it. Other rows sit on the limits: a password of
    // 300 characters passes and 301 fails, and port 65536 is one too many.
    const std::vector<FormCase> cases{
        {"imap.x.org", 993, "ann@x.org", "pw", ""},
        {" IMAP.X.org ", 143, " Ann@X.org ", std::string(300, 'p'), ""},
        {"127.0.0.1", 1, "a@b", "p", ""},
        {"localhost", 993, "ann@x.org", "pw", host},
        {"i.o", 993, "ann@x.org", "pw", ""},
        {"x.", 993, "ann@x.org", "pw", host},
        {"imap.x.org/inbox", 993, "ann@x.org", "pw", host},
        {"imap x.org", 993, "ann@x.org", "pw", host},
        {std::string(201, 'a') + ".org", 993, "ann@x.org", "pw", host},
        {nullptr, "bad", nullptr, nullptr, host},
        {"imap.x.org", 0, nullptr, nullptr, port},
        {"imap.x.org", 65536, "ann@x.org", "pw", port},
        {"imap.x.org", true, "ann@x.org", "pw", port},
        {"imap.x.org", "993", "ann@x.org", "pw", port},
        {"imap.x.org", 993.5, "ann@x.org", "pw", port},
        {"imap.x.org", 993, "ann", "pw", email},
        {"imap.x.org", 993, "ann@x@org", "pw", email},
        {"imap.x.org", 993, "an n@x.org", "pw", email},
        {"imap.x.org", 993, std::string(101, 'a') + "@x.org", "pw", email},
        // Too long for an account id, though within the address form.
        {"imap.x.org", 993, std::string(100, 'a') + "@" + std::string(100, 'b'), "pw", email},
        {"imap.x.org", 993, "ann@x.org", "", password},
        {"imap.x.org", 993, "ann@x.org", std::string(301, 'p'), password},
        {"imap.x.org", 993, "ann@x.org", 1234, password},
        {"outlook.office365.com", 993, "ann@x.org", "pw", outlook},
        {"IMAP-MAIL.outlook.com", 993, "ann@x.org", "pw", outlook},
        {"outlook.com", 993, "ann@x.org", "pw", outlook},
        {"outlook.com", 993, "ann@x.org", "", password},
    };
    for (const auto& c : cases) {
        const CheckedImapForm form = checkImapForm(c.host, c.port, c.email, c.password);
        // A failing row prints its host, port and email, which is enough to find it in the table.
        EXPECT_EQ(form.refusal.value_or(""), c.refusal) << c.host << " " << c.port << " " << c.email;
    }
    // Host and email lose their outer spaces and become lower case, but the password keeps its
    // spaces, since they may be part of it.
    const CheckedImapForm form = checkImapForm(" IMAP.X.org ", 143, " Ann@X.org ", " pw ");
    EXPECT_EQ(form.access.host, "imap.x.org");
    EXPECT_EQ(form.access.port, 143);
    EXPECT_EQ(form.access.login, "ann@x.org");
    EXPECT_EQ(form.access.password, " pw ");
}

}  // namespace
}  // namespace zivo::mail
