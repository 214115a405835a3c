/*
 * Checks how an action is routed by its "kind": to one of the carriers given at construction, or
 * to a fixed refusal. Fake carriers note who was called with which kind and answer at once, so
 * each case can be judged as soon as perform() returns. Every case must get exactly one answer.
 */
#include "host/services/desktop_control/zivo_mac_actions.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace zivo::host::desktop_control {
namespace {

using engine::EncodableMap;

TEST(ZivoMacActions, EachKindGoesToItsCarrierAndTheRestAreUnsupported) {
    QStringList calls;
    const auto carrier = [&calls](const char* who) {
        // Captures the name by value, because the returned callable outlives this call, and the
        // list by reference, so that the carriers share one record.
        return [&calls, who](const QString& kind, const EncodableMap&, ZivoMacActions::Answer answer) {
            calls.push_back(QString::fromLatin1(who) + u':' + kind);
            answer(ZivoMacActions::answer(true, QStringLiteral("done")));
        };
    };
    // The web kinds' carriers are not built yet: their slots stay empty.
    const ZivoMacActions actions({carrier("status"), carrier("workflow"), carrier("folder"), carrier("apps"), {}, {}});
    const EncodableMap unsupported = ZivoMacActions::answer(false, QStringLiteral("That action isn’t supported yet."));
    struct Case {
        EncodableMap action;
        const char* call;  // null: answered as unsupported
    };
    // The unsupported cases cover kinds whose slot is empty, a kind in the wrong letter case, an
    // unknown kind, an action without a kind and an empty action. All of them get the same answer.
    const Case cases[] = {
        {{{"kind", "battery"}}, "status:battery"},
        {{{"kind", "mac_status"}}, "status:mac_status"},
        {{{"kind", "run_workflow"}, {"name", "Backup"}}, "workflow:run_workflow"},
        {{{"kind", "open_folder"}}, "folder:open_folder"},
        {{{"kind", "type_text"}, {"text", "hi"}}, "apps:type_text"},
        {{{"kind", "web_search"}, {"query", "cats"}}, nullptr},
        {{{"kind", "open_url"}}, nullptr},
        {{{"kind", "OPEN_URL"}}, nullptr},
        {{{"kind", "make_coffee"}}, nullptr},
        {{{"app", "safari"}}, nullptr},
        {{}, nullptr},
    };
    for (const Case& c : cases) {
        // Starts each case with an empty record, so a call left from the case before cannot
        // satisfy it.
        calls.clear();
        std::vector<EncodableMap> answers;
        actions.perform(c.action, [&](EncodableMap answer) { answers.push_back(std::move(answer)); });
        // Guards both ways: a carrier whose answer is lost gives 0, and a refusal sent on top of a
        // carrier's answer gives 2.
        ASSERT_EQ(answers.size(), 1u);
        if (c.call) {
            EXPECT_EQ(calls, QStringList{QString::fromLatin1(c.call)});
        } else {
            EXPECT_TRUE(calls.isEmpty());
            EXPECT_EQ(answers[0], unsupported);
        }
    }
}

}  // namespace
}  // namespace zivo::host::desktop_control
