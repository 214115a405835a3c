/*
 * Pins the planner's wording rules with fixed inputs and exact results: the effort chosen for a
 * request, the cleaned spoken reply, the first message of a prompt, and what is read out of a
 * model response. Each test builds its own input and calls free functions, so the tests share no
 * state and can run in any order. The two table-driven tests stream the input into the
 * expectation, because the line number alone would not tell which row failed.
 */
#include <gtest/gtest.h>

#include "backend/planner/effort.h"
#include "backend/planner/model_response.h"
#include "backend/planner/prompt.h"
#include "backend/planner/spoken_reply.h"

namespace zivo::planner {
namespace {

using nlohmann::json;

TEST(Effort, WebWordsRaiseTheEffort) {
    const std::vector<std::pair<const char*, Effort>> cases{
        {"what's the weather in Paris", Effort::low}, {"who won the match", Effort::low},
        {"what happened in 2024", Effort::low},       {"any restaurants near me", Effort::low},
        {"today's headlines", Effort::low},           {"open Notes and then type hello", Effort::minimal},
        {"siteseeing tips", Effort::minimal},  // whole words only
        {"how do I boil an egg", Effort::minimal},
    };
    for (const auto& [text, effort] : cases) EXPECT_EQ(effortFor(text), effort) << text;
}

TEST(SpokenReply, MarksAndTrailingOffersGo) {
    // The second and third rows belong together: an offer that follows an answer is dropped, but
    // one that is the whole answer stays, or nothing would be left to say. The next two put a
    // curly quote and a bracket before the offer, and neither may hide it.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"## Done!\n\n**Opened** `Safari`.", "Done! Opened Safari."},
        {"It is 20 degrees. Would you like the forecast? Let me know!", "It is 20 degrees."},
        {"Would you like me to open it?", "Would you like me to open it?"},
        {"Sure. “If you’d like, I can open it.", "Sure."},
        {"Paris. (Anything else?)", "Paris."},
        {"", ""},
    };
    for (const auto& [answer, reply] : cases) EXPECT_EQ(spokenReply(answer), reply) << answer;
}

TEST(SpokenReply, ALongAnswerIsCutAtAWord) {
    std::string answer;
    while (answer.size() < 700) answer += "word ";
    // The loop above stops at 140 words of five bytes, exactly 700 bytes. A cut inside a word
    // would end in something like "wo…" and fail the next check.
    const std::string reply = spokenReply(answer);
    EXPECT_TRUE(reply.ends_with("word…"));
    // size() counts bytes, and the ellipsis takes three of them in UTF-8, so the bound covers the
    // mark as well as the words.
    EXPECT_LE(reply.size(), 590u);
}

TEST(SpokenReply, FollowUpsOpenWithAnOffer) {
    // Leading spaces and an opening quote must not hide the offer, and the next line shows that
    // letter case does not matter.
    EXPECT_TRUE(isFollowUp("  \"Shall I open it?"));
    EXPECT_TRUE(isFollowUp("HOPE THIS HELPS"));
    // Ordinary statements must not count as offers, even when the first letters spell a shorter
    // word, as "Just" does in "Justin".
    EXPECT_FALSE(isFollowUp("I can't do that."));
    EXPECT_FALSE(isFollowUp("Justin called."));
}

TEST(Prompt, PartsInOrderWithOnlyWhatTheAppSent) {
    PromptParts parts;
    // Eight entries, of which three reach the message. The two oldest are well formed yet left
    // out, which pins a limit on how far back the history goes; an unknown speaker, a bare string
    // and a text that is a number are skipped without an error.
    parts.history = json::array({{{"who", "You"}, {"text", "old"}},
                                 {{"who", "You"}, {"text", "hello"}},
                                 {{"who", "Zivo"}, {"text", std::string(400, 'z')}},
                                 {{"who", "Cat"}, {"text", "meow"}},
                                 "junk",
                                 {{"who", "You"}, {"text", 5}},
                                 {{"who", "You"}, {"text", "a"}},
                                 {{"who", "Zivo"}, {"text", "b"}}});
    parts.contextApp = "Safari";
    parts.installedApps = {"Mail", "notion", "Slack"};
    parts.input = InputKind::voice;
    parts.settings = {{"voice", "male"}, {"hands_free", "maybe"}, {"speak_replies", "on"}};
    // tm_year counts from 1900 and tm_mon from 0, so 126 and 11 give December 2026. The weekday is
    // set by hand and has to agree with the date.
    parts.localTime.tm_year = 126;
    parts.localTime.tm_mon = 11;
    parts.localTime.tm_mday = 13;
    parts.localTime.tm_wday = 0;
    parts.localTime.tm_hour = 9;
    parts.localTime.tm_min = 5;
    parts.request = "open it";

    // The 400 letters come out as 300, "You" is written as "User", and the setting with the value
    // "maybe" is gone while the valid ones remain.
    EXPECT_EQ(firstMessage(parts), "<recent_conversation>\nZivo: " + std::string(300, 'z') +
                                       "\nUser: a\nZivo: b\n</recent_conversation>\n"
                                       "<mac_context>Safari</mac_context>\n"
                                       "<installed_apps>Mail, notion, Slack</installed_apps>\n"
                                       "<input>voice</input>\n"
                                       "<zivo_settings>speak_replies: on, voice: male</zivo_settings>\n"
                                       "<local_time>Sunday 13 December 2026, 09:05</local_time>\n"
                                       "Request: open it");

    parts.history = nullptr;
    parts.contextApp.reset();
    parts.settings = nullptr;
    parts.input = InputKind::voiceControl;
    const std::string bare = firstMessage(parts);
    // Starting with this block proves that a null history leaves no empty conversation block
    // behind, whereas a missing app is still stated as "none".
    EXPECT_TRUE(bare.starts_with("<mac_context>none</mac_context>\n"));
    EXPECT_NE(bare.find("<input>voice control</input>"), std::string::npos);
    EXPECT_EQ(bare.find("<zivo_settings>"), std::string::npos);
}

TEST(ModelResponse, TextRefusalsCallsAndSearchesAreRead) {
    const json response = {
        {"output", json::array({{{"type", "reasoning"}, {"encrypted_content", "..."}},
                                {{"type", "web_search_call"}},
                                {{"type", "message"},
                                 {"content", json::array({{{"type", "output_text"}, {"text", "Hello "}},
                                                          {{"type", "refusal"}, {"refusal", "no"}},
                                                          {{"type", "output_text"}, {"text", "world"}}})}},
                                {{"type", "function_call"}, {"name", "skills_list"}}})}};
    // The two text parts are joined with nothing between them, so the space comes from the first
    // part, and the refusal between them adds no text.
    EXPECT_EQ(outputText(response), "Hello world");
    EXPECT_TRUE(hasRefusal(response));
    EXPECT_EQ(functionCalls(response).size(), 1u);
    EXPECT_EQ(webSearches(response), 1);
    // An "output" that is no array reads as empty text instead of throwing.
    EXPECT_EQ(outputText(json{{"output", "odd"}}), "");
}

}  // namespace
}  // namespace zivo::planner
