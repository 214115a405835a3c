/*
 * Checks how a raw status map becomes a snapshot and how a snapshot becomes the checklist's rows
 * and heading. Cases start from one fully granted map and patch only what they are about, then
 * pass through the same encoding and decoding as a host's answer, so wrong types and absent keys
 * are covered too. The first tests look at the snapshot's own queries; the later ones add the row
 * flags and check action, key, text and link together, because the panel builds its controls from
 * these.
 */
#include "app/permissions/permission_snapshot.h"
#include "app/base/json_value.h"
#include "app/host_link/voice_channel_host.h"
#include "app/permissions/permission_rows.h"

#include <gtest/gtest.h>

namespace zivo::permissions {
namespace {

// The snapshot of a status map as the host sends it.
PermissionSnapshot snapshotOf(const Json& status) {
    using channels::permissions::Status;
    // A value that is no status map, such as an array, gives an empty Status, so the snapshot
    // falls back to its defaults instead of failing.
    return PermissionSnapshot::of(Status::fromValue(assistant::encodableOf(status)).value_or(Status{}));
}

// Only the optional permissions are not granted. "everTrusted" is true here, so a case that just
// takes Accessibility away reads as stale and gets a repair; cases that want another action must
// patch it to false.
Json grantedStatus() {
    return Json::parse(R"({"microphone": "granted", "speech": "granted", "accessibility": "granted",
                           "notifications": "granted", "automation": "notDetermined", "mail": "denied",
                           "ax": {"trusted": true, "probe": "ok", "everTrusted": true, "signatureChanged": false},
                           "location": {"kind": "applications", "path": "/Applications/Zivo.app"}})");
}

// A merge patch goes into nested maps: a patch of "ax" with only "probe" keeps "trusted" true from
// the base. A null in the patch removes the key, and anything that is not a map replaces the old
// value whole.
Json with(Json status, const Json& patch) {
    status.merge_patch(patch);
    return status;
}

TEST(PermissionSnapshotTest, ReadsEveryShapeOfStatusMapWithItsDefaults) {
    struct Case {
        const char* name;
        Json status;
        std::vector<ZivoPermission> missing;
        bool wrongLocation;
        AccessibilityAction action;
        QString probe;
    };
    using P = ZivoPermission;
    using A = AccessibilityAction;
    // Dropping "ax" also drops "everTrusted", so the expected action is allow and not repair.
    const Json noAx = [] {
        Json s = grantedStatus();
        s.erase("ax");
        s["accessibility"] = "notDetermined";
        return s;
    }();
    const Json noLocation = [] {
        Json s = grantedStatus();
        s.erase("location");
        return s;
    }();
    // The two apiDisabled cases with "denied" differ in "trusted" alone: kept true it asks for a
    // restart, patched to false it leaves a plain allow. A signature change with probe "ok" is a
    // repair, since a restart needs apiDisabled. In the wrong-type case the null removes
    // "notifications", so that case covers a boolean state and an absent one at once. The missing
    // lists are compared in checklist order.
    const Case cases[] = {
        {"all granted", grantedStatus(), {}, false, A::none, "ok"},
        {"no ax: untrusted, probe other, allow", noAx, {P::accessibility}, false, A::allow, "other"},
        {"ax not a map", with(noAx, {{"ax", "yes"}}), {P::accessibility}, false, A::allow, "other"},
        {"no location counts as right", noLocation, {}, false, A::none, "ok"},
        {"location not a map", with(noLocation, {{"location", 3}}), {}, false, A::none, "ok"},
        {"translocated", with(grantedStatus(), {{"location", {{"kind", "translocated"}}}}), {}, true, A::none, "ok"},
        {"kind not a text", with(grantedStatus(), {{"location", {{"kind", 7}}}}), {}, false, A::none, "ok"},
        {"switch on, api disabled: restart",
         with(grantedStatus(),
              {{"accessibility", "denied"}, {"ax", {{"probe", "apiDisabled"}, {"everTrusted", false}}}}),
         {P::accessibility},
         false,
         A::restart,
         "apiDisabled"},
        {"api disabled but untrusted: not a restart",
         with(grantedStatus(), {{"accessibility", "denied"},
                                {"ax", {{"trusted", false}, {"probe", "apiDisabled"}, {"everTrusted", false}}}}),
         {P::accessibility},
         false,
         A::allow,
         "apiDisabled"},
        {"ever trusted: stale, repair",
         with(grantedStatus(), {{"accessibility", "notDetermined"}}),
         {P::accessibility},
         false,
         A::repair,
         "ok"},
        {"signature changed: stale, repair",
         with(grantedStatus(),
              {{"accessibility", "unknown"}, {"ax", {{"everTrusted", false}, {"signatureChanged", true}}}}),
         {P::accessibility},
         false,
         A::repair,
         "ok"},
        {"trusted as a text is not trusted",
         with(grantedStatus(), {{"accessibility", "denied"},
                                {"ax", {{"trusted", "true"}, {"probe", "apiDisabled"}, {"everTrusted", false}}}}),
         {P::accessibility},
         false,
         A::allow,
         "apiDisabled"},
        {"states of the wrong type read unknown",
         with(grantedStatus(), {{"microphone", true}, {"notifications", nullptr}}),
         {P::microphone, P::notifications},
         false,
         A::none,
         "ok"},
        {"optional ones never missing",
         with(grantedStatus(), {{"automation", "denied"}, {"mail", "restricted"}}),
         {},
         false,
         A::none,
         "ok"},
        {"not a map at all",
         Json::array({1, 2}),
         {P::microphone, P::speech, P::accessibility, P::notifications},
         false,
         A::allow,
         "other"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PermissionSnapshot s = snapshotOf(c.status);
        EXPECT_EQ(s.missing(), c.missing);
        // Follows from the list above it, so the two cannot drift apart.
        EXPECT_EQ(s.allRequired(), c.missing.empty());
        EXPECT_EQ(s.wrongLocation(), c.wrongLocation);
        EXPECT_EQ(s.accessibilityAction(), c.action);
        EXPECT_EQ(s.probe, c.probe);
        // An entry exists for each of the six permissions even when the map named none of them.
        EXPECT_EQ(s.states.size(), 6u);
    }
}

// A service that is not running is not a decision by the user, so it must not count as one. Mail
// is not in this map and reads "unknown".
TEST(PermissionSnapshotTest, OnlyDeniedAndRestrictedCountAsDecidedAgainst) {
    const PermissionSnapshot s =
        snapshotOf(Json{{"microphone", "denied"}, {"speech", "restricted"}, {"notifications", "notRunning"}});
    EXPECT_TRUE(s.deniedBefore(ZivoPermission::microphone));
    EXPECT_TRUE(s.deniedBefore(ZivoPermission::speech));
    EXPECT_FALSE(s.deniedBefore(ZivoPermission::notifications));
    EXPECT_EQ(s.state(ZivoPermission::mail), QStringLiteral("unknown"));
}

TEST(PermissionRowsTest, EachRowOffersTheActionThatFixesIt) {
    struct Case {
        const char* name;
        Json status;
        ZivoPermission permission;
        // Filled in the order alreadyOnTapped, repaired, showAccessibilityHelp, so {true, false,
        // true} means the link was tapped, no repair was made and the help is shown.
        RowFlags flags;
        RowAction action;
        QString key;
        QString text;
        RowLink link;
    };
    using P = ZivoPermission;
    // All three signs of an old entry are off: untrusted, never trusted before, no signature
    // change. With "everTrusted" left true this would be a repair.
    const Json fresh = with(grantedStatus(),
                            {{"accessibility", "notDetermined"}, {"ax", {{"trusted", false}, {"everTrusted", false}}}});
    // "trusted" stays true from the base, and together with apiDisabled it makes the restart;
    // "everTrusted" is off to show that the restart does not depend on it.
    const Json restart = with(
        grantedStatus(), {{"accessibility", "denied"}, {"ax", {{"probe", "apiDisabled"}, {"everTrusted", false}}}});
    // Trusted with probe "ok" rules out a restart, and "everTrusted" from the base makes it stale.
    const Json stale = with(grantedStatus(), {{"accessibility", "denied"}});
    const QString explanation = QStringLiteral("So Zivo can type and control apps.");
    const QString tapRepair = QStringLiteral("Tap Repair. Or remove Zivo from the list with −, then tap Allow.");
    // The restart rows keep action and text under every set of flags, even after a repair, while
    // the same flags turn a stale row into the "Old switch removed" text with its restart link.
    // Denied Accessibility offers allow where a denied microphone or mail opens the settings.
    const Case cases[] = {
        {"granted",
         grantedStatus(),
         P::microphone,
         {},
         RowAction::granted,
         "permission-ok-microphone",
         "",
         RowLink::none},
        {"denied before: open settings",
         with(grantedStatus(), {{"microphone", "denied"}}),
         P::microphone,
         {},
         RowAction::openSettings,
         "permission-allow-microphone",
         "So Zivo can hear you.",
         RowLink::none},
        {"not decided: allow",
         with(grantedStatus(), {{"speech", "notDetermined"}}),
         P::speech,
         {},
         RowAction::allow,
         "permission-allow-speech",
         "So Zivo understands your words.",
         RowLink::none},
        {"denied mail: open settings",
         grantedStatus(),
         P::mail,
         {},
         RowAction::openSettings,
         "permission-allow-mail",
         "So Zivo can read your inbox in desktop mail.",
         RowLink::none},
        {"accessibility fresh: allow and the already-on link",
         fresh,
         P::accessibility,
         {},
         RowAction::allow,
         "permission-allow-accessibility",
         explanation,
         RowLink::alreadyOn},
        {"accessibility denied is never open settings",
         with(fresh, {{"accessibility", "denied"}}),
         P::accessibility,
         {},
         RowAction::allow,
         "permission-allow-accessibility",
         explanation,
         RowLink::alreadyOn},
        {"after already-on: repair with help",
         fresh,
         P::accessibility,
         {true, false, true},
         RowAction::repair,
         "permission-repair-accessibility",
         tapRepair,
         RowLink::none},
        {"needs restart",
         restart,
         P::accessibility,
         {false, false, true},
         RowAction::restart,
         "permission-restart-accessibility",
         "Zivo’s switch is on. Tap Restart Zivo to use it.",
         RowLink::none},
        {"needs restart after a repair: no still-off link",
         restart,
         P::accessibility,
         {true, true, true},
         RowAction::restart,
         "permission-restart-accessibility",
         "Zivo’s switch is on. Tap Restart Zivo to use it.",
         RowLink::none},
        {"stale: repair at once",
         stale,
         P::accessibility,
         {false, false, true},
         RowAction::repair,
         "permission-repair-accessibility",
         tapRepair,
         RowLink::none},
        {"repaired",
         stale,
         P::accessibility,
         {true, true, true},
         RowAction::repair,
         "permission-repair-accessibility",
         "Old switch removed. Turn Zivo on in the list, then come back.",
         RowLink::stillOffRestart},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PermissionRow row = permissionRow(c.permission, snapshotOf(c.status), c.flags);
        EXPECT_EQ(row.action, c.action);
        // The key's middle part follows the action, except that openSettings shares "allow": both
        // are the row's plain button, so its key stays the same when the state goes from undecided
        // to denied.
        EXPECT_EQ(rowKey(row), c.key);
        // The granted row expects "", which Qt compares as equal to a null QString, so either
        // passes.
        EXPECT_EQ(row.text, c.text);
        EXPECT_EQ(row.link, c.link);
    }
}

// Without a reading the heading asks for permission, just as it must not claim that everything is
// set.
TEST(PermissionRowsTest, TheHeadingFollowsTheReadingAndThePlace) {
    const PanelHeading none = panelHeading(std::nullopt);
    EXPECT_EQ(none.title, QStringLiteral("Zivo needs your OK"));
    EXPECT_EQ(none.subtitle, QStringLiteral("Please allow these. Then Zivo can listen, talk and help you."));
    const PanelHeading done = panelHeading(snapshotOf(grantedStatus()));
    EXPECT_EQ(done.title, QStringLiteral("All set!"));
    EXPECT_EQ(done.subtitle, QStringLiteral("Everything is on. Tap Done."));
    // Everything is granted but Zivo runs from a volume: `allSet` still holds, and only the
    // subtitle gives way to the banner.
    const PanelHeading moved = panelHeading(snapshotOf(with(grantedStatus(), {{"location", {{"kind", "volume"}}}})));
    EXPECT_TRUE(moved.allSet);
    EXPECT_FALSE(moved.subtitle);
    EXPECT_EQ(moveBannerText(std::nullopt), QStringLiteral("Move Zivo to Applications so permissions stay on."));
    EXPECT_EQ(moveBannerText(QStringLiteral("Disk full.")), QStringLiteral("Disk full."));
}

}  // namespace
}  // namespace zivo::permissions
