/*
 * Checks how a reminder id is picked out of a notification payload, and that plain taps open
 * reminders when there is no other delegate to pass them on to.
 */
#include "host/services/desktop/notification_proxy.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace zivo::host;

TEST(ZivoNotificationProxy, ReminderIdFromPayloads) {
    using desktop::ZivoNotificationProxy;
    // A JSON object gives its reminderId, or else its id, with numbers turned into text. Text that
    // is not an object is trimmed and taken whole, unless it is blank.
    const struct {
        std::optional<QString> payload;
        std::optional<QString> id;
    } cases[] = {
        {std::nullopt, std::nullopt},
        {"", std::nullopt},
        {" \n\t", std::nullopt},
        {"  r-1 \n", "r-1"},
        {R"({"reminderId":"r-2","nudgeLevel":1,"kind":"nudge"})", "r-2"},
        {R"({"id":"r-3"})", "r-3"},
        {R"({"id":"loser","reminderId":"winner"})", "winner"},
        {R"({"reminderId":42})", "42"},
        {R"({"kind":"due"})", std::nullopt},
        {R"({not json)", "{not json"},
        {R"( ["r-4"] )", R"(["r-4"])"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.payload.value_or("(none)").toStdString());
        EXPECT_EQ(ZivoNotificationProxy::reminderId(c.payload), c.id);
    }
}

TEST(ZivoNotificationProxy, WithoutAWrappedDelegateItStillOpens) {
    std::vector<QString> opened;
    desktop::ZivoNotificationProxy proxy(nullptr, [&](const QString& id) { opened.push_back(id); });
    proxy.didReceive({std::nullopt, QStringLiteral("r-9")});
    // A response with an action is not a plain tap, so r-9 opens just once.
    proxy.didReceive({QStringLiteral("done"), QStringLiteral("r-9")});
    EXPECT_EQ(opened, (std::vector<QString>{"r-9"}));
}
