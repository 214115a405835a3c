/*
 * Runs hostctl against a real line edit and reads back what arrived through the file the target
 * writes. Each hostctl run is a separate process, so text and selection last from one run to the
 * next only in the target. The tests wait for the target's window first, and poll the file after a
 * successful run because the target handles the keys in its own time.
 */
#include "host/services/desktop_control/tests/x11_display_fixture.h"

#include <gtest/gtest.h>

namespace zivo::host::desktop_control {
namespace {

// zivo-hostctl typing into zivo-test-target's line edit on the test's own
// display, the line edit's text written to a file on every change.
class X11Typing : public X11Session {
protected:
    QStringList targetArguments() const override { return {QStringLiteral("--out"), typedPath()}; }
};

// Three runs of the same action differ only in their options: without trust, with trust but a role
// that is not editable, and with both in order. The refusals come first, while the file can still
// show that nothing was typed.
TEST_F(X11Typing, TypesUnicodeTextIntoTheFocusedLineEditOnlyWhenAllowedAndEditable) {
    ASSERT_TRUE(waitForTarget());
    // Accented letters and a long dash lie outside ASCII, so typing that handles only plain
    // letters would show up in the comparison.
    const QString text = QStringLiteral("héllo wörld — ça va");
    const QJsonObject action{{"kind", "type_text"}, {"text", text}, {"app_name", "Zivo Test Target"}};

    EXPECT_EQ(mac({QStringLiteral("--focused-role"), QStringLiteral("entry")}, action),
              answer(false, QStringLiteral("Please enable Keyboard control for Zivo under Computer controls, then try "
                                           "again.")));
    // hostctl has ended by now, as mac() waits for it.
    EXPECT_EQ(typed(), QString());

    EXPECT_EQ(mac({QStringLiteral("--trust"), QStringLiteral("on"), QStringLiteral("--focused-role"),
                   QStringLiteral("push button")},
                  action),
              answer(false, QStringLiteral("Click an editable text field in Zivo Test Target first. Nothing was "
                                           "typed.")));
    EXPECT_EQ(typed(), QString());

    EXPECT_EQ(mac({QStringLiteral("--trust"), QStringLiteral("on"), QStringLiteral("--focused-role"),
                   QStringLiteral("entry")},
                  action),
              answer(true, QStringLiteral("Typed your text in Zivo Test Target.")));
    // The success answer can come before the target has handled its last key and saved, so the
    // file is given time to catch up.
    EXPECT_TRUE(zivo::testing::waitUntil([&] { return typed() == text; }, 5s)) << typed().toStdString();
}

TEST_F(X11Typing, KeyShortcutsReachTheLineEdit) {
    ASSERT_TRUE(waitForTarget());
    const auto run = [&](const QJsonObject& action) {
        return mac({QStringLiteral("--trust"), QStringLiteral("on"), QStringLiteral("--focused-role"),
                    QStringLiteral("entry")},
                   action);
    };
    EXPECT_EQ(run({{"kind", "type_text"}, {"text", "abc"}, {"app_name", "Zivo Test Target"}}).value("success"), true);
    // The text must be seen first. A file that is missing also reads as empty, and the final check
    // would then pass without proving anything.
    ASSERT_TRUE(zivo::testing::waitUntil([&] { return typed() == QStringLiteral("abc"); }, 5s));
    // Select all, then the backward delete key empties the line.
    for (const char* key : {"command a", "backspace"}) {
        // The order matters: the first shortcut selects "abc" and the second removes the
        // selection. Backspace without it would leave "ab".
        EXPECT_EQ(run({{"kind", "shortcut"}, {"key", key}, {"app_name", "Zivo Test Target"}}),
                  answer(true, QStringLiteral("Sent the keyboard shortcut to Zivo Test Target.")));
    }
    EXPECT_TRUE(zivo::testing::waitUntil([&] { return typed().isEmpty(); }, 5s)) << typed().toStdString();
}

}  // namespace
}  // namespace zivo::host::desktop_control
