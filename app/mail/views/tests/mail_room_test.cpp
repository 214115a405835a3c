/*
 * Drives the whole mail room, without showing a window, against fake backend replies, and checks
 * what it displays, what it sends and which outcome line follows. Each test builds a RoomFixture
 * from one state, then clicks widgets by object name and reads the room, the recorded requests or
 * the two callbacks. A reply has to be queued before the load or click that consumes it. A redraw
 * replaces parts of the room, so the fixture settles after a click and the tests do so after a
 * reload, before looking widgets up again.
 */
#include "app/mail/views/mail_room.h"
#include "app/mail/tests/mail_fakes.h"
#include "app/permissions/permission_gate.h"
#include "engine/binary_messenger.h"
#include "testing/qt/qt_test_support.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include <gtest/gtest.h>

namespace zivo::mail {
namespace {

using namespace zivo::mail::testing;
using zivo::testing::runTask;

Json account(const char* id, const char* kind, const char* email) {
    return Json{{"id", id}, {"kind", kind}, {"email", email}, {"status", "ok"}};
}

// Entries in `extra` replace the defaults or add to them, so {"summary", nullptr} gives a mail
// whose summary is null rather than "Summary".
Json mail(const char* key, const char* account, Json extra = Json::object()) {
    Json out{{"key", key},           {"account", account}, {"from_name", "Ann"}, {"subject", "Subject"},
             {"summary", "Summary"}, {"reason", "Reason"}, {"unread", true}};
    for (const auto& [name, value] : extra.items()) out[name] = value;
    return out;
}

Json draftRequest() {
    return Json{{"op", "draft"}};
}

// Asks the controller for a reply draft, as the assistant would.
void draft(MailController& controller) {
    // The lambda captures nothing and takes its values as parameters: those live in the
    // coroutine's frame, while captures would die with the temporary lambda. The controller may be
    // a reference because runTask() waits for the end.
    runTask([](MailController& m, Json asked) -> QCoro::Task<void> { co_await m.act(std::move(asked)); }(
                                                  controller, draftRequest()));
}

// The room over a controller on fakes; the host answers no permission call,
// so the gate has no snapshot.
struct RoomFixture {
    // The state is loaded before the room is made, so the room's first drawing already shows it.
    explicit RoomFixture(Json state) {
        f.reply("/mail/state", {{std::move(state)}});
        runTask(f.controller.load());
        room = std::make_unique<MailRoom>(
            MailRoom::Inputs{f.controller, gate, f.clock, [this](QString key) { read.push_back(std::move(key)); },
                             [this](QString text) { messages.push_back(std::move(text)); }});
        settle();
    }
    // The room goes first because it holds references to the controller and the gate.
    ~RoomFixture() {
        room.reset();
        gate.dispose();
        // The unanswered status call ends before the messenger goes, so its
        // coroutine is not left waiting.
        messenger.settle();
    }

    // Lets the parts a redraw let go be deleted, as between two frames.
    void settle() {
        // processEvents() can leave deferred deletions waiting, so they are sent explicitly.
        // Without that, a lookup could still meet a part the redraw has replaced.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Gives the first widget of that name that would show if the room did, so null can mean hidden
    // as well as absent. Tests rely on this to check that something is not on display; contents of
    // a collapsed block are not found either.
    template <class T = QWidget>
    T* find(const QString& name) {
        for (T* widget : room->findChildren<T*>(name))
            if (!widget->isHidden() && widget->isVisibleTo(room.get())) return widget;
        return nullptr;
    }
    void click(const QString& name) {
        auto* button = find<QAbstractButton>(name);
        // A failed ASSERT leaves only this helper, and the test goes on after it. Clicking a
        // disabled button has no effect, so a test notices one by what does not follow.
        ASSERT_NE(button, nullptr) << name.toStdString();
        button->click();
        settle();
    }
    // Collects labels only; texts on buttons and chips have to be read through
    // find<QAbstractButton>().
    QStringList texts() {
        QStringList out;
        for (const QLabel* label : room->findChildren<QLabel*>())
            if (label->isVisibleTo(room.get())) out << label->text();
        return out;
    }

    // The order matters: the gate is built from the messenger and the fixture's timers, so it
    // follows both, and the room comes last because it refers to the rest.
    MailFixture f;
    engine::BinaryMessenger messenger;
    permissions::PermissionGate gate{messenger.appEnd(), f.timers};
    std::vector<QString> read;
    std::vector<QString> messages;
    std::unique_ptr<MailRoom> room;
};

// With nothing connected the room shows the invitation, with no "Important" heading and no
// promotions toggle. The check button is there and can be clicked, but no request may go out.
TEST(MailRoomTest, NotConnectedInvitesAndCheckNowAsksNothing) {
    RoomFixture r(mailState());
    EXPECT_TRUE(r.texts().contains(
        QStringLiteral("Connect your mail. Zivo tells you only about important mail, no promotions.")));
    EXPECT_FALSE(r.texts().join('\n').contains(QStringLiteral("Important (")));
    EXPECT_EQ(r.find(QStringLiteral("mail-hidden")), nullptr);
    r.click(QStringLiteral("mail-check-now"));
    EXPECT_EQ(r.f.count(QStringLiteral("/mail/check")), 0);
}

TEST(MailRoomTest, ChipsAndAccountDotsNeedTwoSourcesAndAGoneAccountFallsBackToAll) {
    const Json gmail = account("gmail:a@x.com", "gmail", "a@x.com");
    const Json imap = account("imap:b@y.org", "imap", "b@y.org");
    // A single account leaves nothing to tell apart, so neither filter chips nor account dots are
    // expected.
    Json one = mailState(Json::object(), Json::array({gmail}));
    one["important"] = Json::array({mail("1", "gmail:a@x.com")});
    RoomFixture r(one);
    EXPECT_NE(r.find(QStringLiteral("mail-1")), nullptr);
    EXPECT_EQ(r.find(QStringLiteral("mail-filter-all")), nullptr);
    EXPECT_EQ(r.find(QStringLiteral("mail-account-dot-gmail:a@x.com")), nullptr);

    // The second state adds an IMAP account, a mail for it and one hidden Gmail mail, and is
    // loaded into the same room.
    Json two = mailState(Json::object(), Json::array({gmail, imap}));
    two["important"] = Json::array({mail("1", "gmail:a@x.com"), mail("2", "imap:b@y.org")});
    two["hidden"] = Json::array({mail("h", "gmail:a@x.com")});
    r.f.reply("/mail/state", {{two}});
    runTask(r.f.controller.load());
    r.settle();
    EXPECT_NE(r.find(QStringLiteral("mail-account-dot-gmail:a@x.com")), nullptr);
    EXPECT_EQ(r.find(QStringLiteral("mail-account-dot-gmail:a@x.com"))->toolTip(), QStringLiteral("a@x.com"));
    r.click(QStringLiteral("mail-filter-imap:b@y.org"));
    EXPECT_EQ(r.room->filter(), QStringLiteral("imap:b@y.org"));
    EXPECT_EQ(r.find(QStringLiteral("mail-1")), nullptr);
    EXPECT_NE(r.find(QStringLiteral("mail-2")), nullptr);
    // The filter applies to the promotions too: the only hidden mail belongs to Gmail, so the
    // count under the IMAP filter is 0.
    EXPECT_EQ(r.find<QAbstractButton>(QStringLiteral("mail-hidden"))->text(), QStringLiteral("Hidden promotions (0)"));

    // The filtered account is removed: all mail shows again, "All" chosen.
    Json gone = two;
    // An Outlook account takes the place of the removed one. With two sources left the chip row
    // stays, so the test can see that "All" is chosen.
    gone["accounts"] = Json::array({gmail, account("outlook:c@z.net", "outlook", "c@z.net")});
    r.f.reply("/mail/disconnect", {{gone}});
    r.click(QStringLiteral("mail-disconnect-imap:b@y.org"));
    // The filter named an account that no longer exists. It must become empty, or the room would
    // go on hiding the Gmail mail.
    EXPECT_EQ(r.room->filter(), std::nullopt);
    EXPECT_TRUE(r.find<QAbstractButton>(QStringLiteral("mail-filter-all"))->isChecked());
    EXPECT_NE(r.find(QStringLiteral("mail-1")), nullptr);
    EXPECT_EQ(r.room->outcome(), QStringLiteral("Removed b@y.org."));
}

// Mail content comes from outside, so markup in it must appear as typed characters, and odd or
// missing fields must not break the list.
TEST(MailRoomTest, TilesShowOutsideTextAsPlainTextWhateverItHolds) {
    Json state = mailState(Json::object(), Json::array({account("imap:b@y.org", "imap", "b@y.org")}));
    const std::string longSubject(2000, 'x');
    // Four entries with different gaps: a null summary with an empty reason, a blank summary with
    // a very long subject, a mail with a number as its subject and no account, and a string that
    // is no mail. The first three get tiles, hence "Important (3)" below.
    state["important"] = Json::array({
        mail("markup", "imap:b@y.org", {{"summary", nullptr}, {"subject", "<b>Bold</b> <img src=x>"}, {"reason", ""}}),
        mail("long", "imap:b@y.org", {{"summary", "  "}, {"subject", longSubject}}),
        Json{{"key", "bare"}, {"subject", 5}, {"from_name", nullptr}},
        "not a mail",
    });
    RoomFixture r(state);
    // No summary: the subject; no reason: no "Why:" line.
    QWidget* markup = r.find(QStringLiteral("mail-markup"));
    ASSERT_NE(markup, nullptr);
    // Stays false when no label holds the raw text, so the check below covers both that the text
    // is present and that its format is plain.
    bool shownPlain = false;
    for (const QLabel* label : markup->findChildren<QLabel*>()) {
        EXPECT_FALSE(label->text().startsWith(QStringLiteral("Why:")));
        if (label->text() == u"<b>Bold</b> <img src=x>") shownPlain = label->textFormat() == Qt::PlainText;
    }
    EXPECT_TRUE(shownPlain);
    // The label keeps all 2000 characters as its text; a shortened copy would fail here.
    EXPECT_TRUE(r.texts().contains(QString::fromStdString(longSubject)));
    // This line comes from the "long" mail, which kept the default reason.
    EXPECT_TRUE(r.texts().contains(QStringLiteral("Why: Reason")));
    EXPECT_NE(r.find(QStringLiteral("mail-bare")), nullptr);
    EXPECT_EQ(r.find<QAbstractButton>(QStringLiteral("mail-hidden"))->text(), QStringLiteral("Hidden promotions (0)"));
    EXPECT_TRUE(r.texts().contains(QStringLiteral("Important (3)")));

    // Reading aloud is left to the window: the room passes on just the mail's key.
    r.click(QStringLiteral("mail-read-long"));
    EXPECT_EQ(r.read, std::vector<QString>{QStringLiteral("long")});
}

// Goes through drafts that can and cannot be sent, cancels both, then sends a third and counts the
// requests to show that nothing else went out.
TEST(MailRoomTest, ADraftIsSentOnceFromSendAndDroppedByCancel) {
    Json state = mailState(Json{{"apple_enabled", true}});
    RoomFixture r(state);
    struct Case {
        bool canSend;
        bool sendShown;
        QString line;
    };
    const std::vector<Case> cases = {
        {true, true, QStringLiteral("Nothing is sent until you click Send or say “send it”.")},
        {false, false, QStringLiteral("This account can’t send from Zivo. Open it in desktop mail and send it there.")},
    };
    // Each round asks for a fresh draft, checks the Send button and the sentence under it, then
    // cancels. Cancelling drops the draft from the controller as well as from the screen.
    for (const Case& c : cases) {
        r.f.reply("/mail/act", {{Json{{"draft", {{"id", "d1"}, {"to_name", "Ben"}, {"can_send", c.canSend}}}}}});
        draft(r.f.controller);
        r.settle();
        EXPECT_EQ(r.find(QStringLiteral("mail-send")) != nullptr, c.sendShown);
        EXPECT_TRUE(r.texts().contains(c.line));
        EXPECT_TRUE(r.texts().contains(QStringLiteral("Reply to Ben")));
        r.click(QStringLiteral("mail-draft-cancel"));
        EXPECT_EQ(r.find(QStringLiteral("mail-draft")), nullptr);
        EXPECT_FALSE(r.f.controller.draft());
    }
    EXPECT_EQ(r.f.count(QStringLiteral("/mail/act")), 2);  // the two drafts, nothing sent

    // Two replies are queued for the same path: the first answers the draft request, the second
    // the click on Send.
    r.f.reply("/mail/act",
              {{Json{{"draft", {{"id", "d2"}, {"to_name", "Ben"}, {"can_send", true}}}}}, {Json{{"reply", "Sent."}}}});
    draft(r.f.controller);
    r.settle();
    r.click(QStringLiteral("mail-send"));
    ASSERT_TRUE(zivo::testing::waitUntil([&] { return !r.messages.empty(); }));
    EXPECT_EQ(r.messages, std::vector<QString>{QStringLiteral("Sent.")});
    // The request must carry the user's confirmation and the id of the draft on screen. The null
    // default makes a missing key fail the comparison instead of throwing.
    EXPECT_EQ(r.f.sent.back().body->value("confirmed", Json()), Json(true));
    EXPECT_EQ(r.f.sent.back().body->value("draft", Json()), Json("d2"));
    // The draft is gone after sending, so there is no button left to send it twice. The total is
    // 4: two cancelled drafts, the third draft and its sending.
    EXPECT_EQ(r.find(QStringLiteral("mail-send")), nullptr);
    EXPECT_EQ(r.f.count(QStringLiteral("/mail/act")), 4);
}

// Connects twice with the same form, refused at first and accepted the second time, to compare
// what happens to the password.
TEST(MailRoomTest, ImapConnectIsGuardedWhileBusyAndForgetsThePasswordOnlyOnSuccess) {
    RoomFixture r(mailState());
    r.click(QStringLiteral("mail-imap"));
    // The values are deliberately untidy. Server and email are expected trimmed, the port "abc"
    // becomes 993, and the password is sent exactly as typed, spaces included.
    r.find<QLineEdit>(QStringLiteral("mail-imap-server"))->setText(QStringLiteral("  imap.example.org "));
    r.find<QLineEdit>(QStringLiteral("mail-imap-port"))->setText(QStringLiteral("abc"));
    r.find<QLineEdit>(QStringLiteral("mail-imap-email"))->setText(QStringLiteral(" me@example.org"));
    auto* password = r.find<QLineEdit>(QStringLiteral("mail-imap-password"));
    password->setText(QStringLiteral(" secret "));

    // Refused: the backend's sentence, the password stays for another try.
    r.f.reply("/mail/connect/imap",
              {Reply::refused(QStringLiteral("That app password didn’t work.")),
               {mailState(Json::object(), Json::array({account("imap:me@example.org", "imap", "me@example.org")}))}});
    // Takes the first of the two queued replies, the refusal.
    r.click(QStringLiteral("mail-imap-connect"));
    EXPECT_EQ(r.room->outcome(), QStringLiteral("That app password didn’t work."));
    EXPECT_EQ(password->text(), QStringLiteral(" secret "));
    EXPECT_EQ(r.f.sent.back().body->dump(),
              Json({{"host", "imap.example.org"}, {"port", 993}, {"email", "me@example.org"}, {"password", " secret "}})
                  .dump());

    // While the request is under way the room is busy and its guarded
    // buttons rest.
    bool busySeen = false, connectRested = false, settingsUsable = false;
    // The click helper returns after the request is over, so the busy state can only be seen from
    // inside the request. The hook stores what it sees, and the checks follow after the click.
    r.f.onRequest = [&](const QString& path) {
        if (path != u"/mail/connect/imap") return;
        busySeen = r.room->busy();
        connectRested = !r.find(QStringLiteral("mail-imap-connect"))->isEnabled();
        // Only the guarded buttons rest while the room is busy; the settings chips stay usable.
        settingsUsable = r.find(QStringLiteral("mail-poll-2"))->isEnabled();
    };
    // The form still holds the earlier entries, so a second click is enough to try again and take
    // the accepting reply.
    r.click(QStringLiteral("mail-imap-connect"));
    EXPECT_TRUE(busySeen);
    EXPECT_TRUE(connectRested);
    EXPECT_TRUE(settingsUsable);
    EXPECT_FALSE(r.room->busy());
    EXPECT_EQ(r.room->outcome(), QStringLiteral("Connected."));
    // The pointer from before both attempts is still good because the IMAP card is kept across
    // redraws.
    EXPECT_TRUE(password->text().isEmpty());
    EXPECT_TRUE(r.texts().contains(QStringLiteral("IMAP")));
}

TEST(MailRoomTest, SettingsShowTheStateAndARefusedSaveShowsTheBackendSentence) {
    // Two unusual settings: 7 minutes is not among the offered choices, so no interval chip may be
    // chosen, and "6:5" is a time without leading zeros.
    RoomFixture r(mailState(Json{{"apple_enabled", true}, {"poll_minutes", 7}, {"briefing_time", "6:5"}}));
    // Desktop mail on, no permission reading yet.
    EXPECT_TRUE(r.texts().contains(QStringLiteral("Zivo needs your OK to read desktop mail.")));
    EXPECT_EQ(r.find<QAbstractButton>(QStringLiteral("mail-allow"))->text(), QStringLiteral("Allow"));
    for (const char* chip : {"mail-poll-2", "mail-poll-3", "mail-poll-4", "mail-poll-5"})
        EXPECT_FALSE(r.find<QAbstractButton>(QLatin1String(chip))->isChecked()) << chip;
    EXPECT_TRUE(r.find<QAbstractButton>(QStringLiteral("mail-cap-150"))->isChecked());
    EXPECT_TRUE(r.texts().contains(QStringLiteral("AI sorted 0 of 150 emails today. Off: rules only.")));

    r.f.reply("/mail/settings", {Reply::refused(QStringLiteral("Pick 2 to 5 minutes."))});
    r.click(QStringLiteral("mail-poll-4"));
    // Just the changed key is sent, not the whole settings.
    EXPECT_EQ(r.f.sent.back().body->dump(), Json({{"poll_minutes", 4}}).dump());
    EXPECT_EQ(r.room->outcome(), QStringLiteral("Pick 2 to 5 minutes."));
    // The chips follow the controller's settings rather than the click, so a refused choice does
    // not look chosen.
    EXPECT_FALSE(r.find<QAbstractButton>(QStringLiteral("mail-poll-4"))->isChecked());

    // The picker opens at the saved time and saves its choice as HH:MM.
    std::optional<QTime> openedAt;
    // The asker is set after the settings card was built, with no redraw before the click, so the
    // click has to reach the asker the room holds at that moment.
    r.room->setTimeAsker([&](QTime current) {
        openedAt = current;
        return std::optional<QTime>(QTime(7, 5));
    });
    r.f.reply("/mail/settings", {{mailState(Json{{"briefing_time", "07:05"}})}});
    r.click(QStringLiteral("mail-briefing-time"));
    // "6:5" reaches the picker as five past six.
    EXPECT_EQ(openedAt, QTime(6, 5));
    EXPECT_EQ(r.f.sent.back().body->dump(), Json({{"briefing_time", "07:05"}}).dump());
    // A saved setting has no sentence of its own, and its success also clears the refusal left by
    // the earlier click.
    EXPECT_EQ(r.room->outcome(), std::nullopt);
    EXPECT_TRUE(r.texts().contains(QStringLiteral("Zivo sums up your mail at 07:05.")));
}

TEST(MailRoomTest, TheOutlookClientIdIsSavedTrimmedAndThenAllowsSignIn) {
    RoomFixture r(mailState());
    // The block starts collapsed, and find() skips hidden widgets, so it has to be opened before
    // its field and buttons can be reached.
    r.click(QStringLiteral("mail-outlook"));
    EXPECT_FALSE(r.find(QStringLiteral("mail-outlook-signin"))->isEnabled());
    r.find<QLineEdit>(QStringLiteral("mail-outlook-id"))->setText(QStringLiteral("  abc-123  "));
    r.f.reply("/mail/settings", {{mailState(Json{{"microsoft_client_id", "abc-123"}})}});
    r.click(QStringLiteral("mail-outlook-save"));
    EXPECT_EQ(r.f.sent.back().body->dump(), Json({{"microsoft_client_id", "abc-123"}}).dump());
    EXPECT_EQ(r.room->outcome(), QStringLiteral("Saved."));
    // The reply's settings now hold the ID, and that enables the button; the typed text alone
    // would not.
    EXPECT_TRUE(r.find(QStringLiteral("mail-outlook-signin"))->isEnabled());
}

// Many accounts with very little data: the accounts have no status, and the mails carry just a key
// and an account.
TEST(MailRoomTest, TwentyAccountsAndTheirMailAllShow) {
    Json accounts = Json::array();
    Json important = Json::array();
    for (int i = 0; i < 20; ++i) {
        const std::string id = "imap:user" + std::to_string(i) + "@example.org";
        accounts.push_back(Json{{"id", id}, {"kind", "imap"}, {"email", id.substr(5)}});
        important.push_back(Json{{"key", "k" + std::to_string(i)}, {"account", id}});
    }
    Json state = mailState(Json::object(), accounts);
    state["important"] = important;
    RoomFixture r(state);
    // Looking for the last account shows that neither the chips nor the dots stop at some smaller
    // number.
    EXPECT_NE(r.find(QStringLiteral("mail-filter-imap:user19@example.org")), nullptr);
    EXPECT_NE(r.find(QStringLiteral("mail-account-dot-imap:user19@example.org")), nullptr);
    EXPECT_TRUE(r.texts().contains(QStringLiteral("Important (20)")));
}

}  // namespace
}  // namespace zivo::mail
