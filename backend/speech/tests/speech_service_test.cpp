/*
 * Runs the speech service against a fake voice service on this machine and checks both what the
 * caller hears and what was asked upstream. The tests script an answer per kind of request, call
 * the service, then compare the audio with the fake's request counts: a count that stays put shows
 * that the cache answered. The fixture owns the cache folder, the fake and the key, and the
 * service reads the key through a callback, so a test can take it away midway. Warm-ups run in the
 * background, so tests that start one poll for its results with a time limit.
 */
#include "backend/speech/speech_service.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <future>
#include <thread>

#include "backend/speech/replies.h"
#include "backend/speech/speech_error.h"
#include "backend/speech/spoken_turn.h"
#include "testing/backend/fake_voice_service.h"
#include "testing/backend/temporary_folder.h"

namespace zivo::speech {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testing::FakeVoiceService;
using Kind = FakeVoiceService::Kind;

// The fake says each text back as its PCM, padded to whole samples.
FakeVoiceService::Answer echo(const json& payload) {
    std::string text = payload.value("text", "");
    // A sample is two bytes, so "Hello" with its five bytes comes back as "Hello " with six. That
    // is where the trailing blanks in the expected texts come from.
    if (text.size() % 2) text += ' ';
    return {.contentType = "audio/pcm", .pieces = {text}};
}

// Drains the sequence to its end, blocking while it waits for chunks. A failure thrown by `next`
// passes through to the test.
std::string readAllPcm(PcmSequence& audio) {
    std::string all;
    while (auto chunk = audio.next()) all += *chunk;
    return all;
}

class SpeechServiceTest : public ::testing::Test {
protected:
    SpeechServiceTest() : work_(zivo::testing::makeTemporaryFolder("speech-service")) {}
    // Runs before the members are destroyed, so the fake still exists while the folder is removed.
    // A background warm-up must have finished writing by then.
    ~SpeechServiceTest() override { std::filesystem::remove_all(work_); }

    // An empty `base` means the fake's own address. The key callback holds `this` and looks at
    // `key_` on each call, while `aiOn` is copied and stays fixed for the life of the service.
    std::unique_ptr<SpeechService> service(std::string base = "", bool aiOn = false) {
        return std::make_unique<SpeechService>(SpeechService::Options{
            .address = {base.empty() ? fake_.base() : base},
            .key = [this] { return key_; },
            .cacheFolder = work_ / "audio",
            .aiEnabled = [aiOn] { return aiOn; },
        });
    }
    // Dereferences the result unchecked, so it may be used only with a voice and text that
    // `speechRequest` accepts.
    static SpeechRequest request(const char* voice, const char* text) { return *speechRequest(voice, text); }
    // The PCM files in the cache. A warm-up writes each reply's file after
    // the service has answered, and runs on past the service that started it.
    std::size_t cachedPcm() const {
        // With the error code, a folder that does not exist yet gives an empty iteration and a
        // count of 0 instead of an exception. Polling can therefore begin before the first file is
        // written.
        std::error_code error;
        std::size_t count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(work_ / "audio", error))
            count += entry.path().extension() == ".pcm";
        return count;
    }

    std::filesystem::path work_;
    FakeVoiceService fake_;
    std::optional<std::string> key_ = "test-key";
};

TEST_F(SpeechServiceTest, ARepeatedStreamIsServedFromTheCache) {
    fake_.answer(Kind::pcm, echo);
    auto speech = service();
    EXPECT_EQ(readAllPcm(*speech->speechStream(request("female", "Hello"))), "Hello ");
    EXPECT_EQ(readAllPcm(*speech->speechStream(request("female", "Hello"))), "Hello ");
    // Two plays but one request: the second play came from the cache.
    EXPECT_EQ(fake_.count(Kind::pcm), 1);

    const auto seen = fake_.seen().front();
    EXPECT_EQ(seen.key, "test-key");
    EXPECT_EQ(seen.accept, "audio/pcm");
    EXPECT_EQ(seen.outputFormat, "pcm_24000");
    EXPECT_EQ(seen.path, "/v1/text-to-speech/cgSgspJ2msm6clMCkdW9/stream");
    EXPECT_EQ(seen.payload["model_id"], "eleven_flash_v2_5");
    EXPECT_EQ(seen.payload["voice_settings"]["stability"], 0.45);

    // Without caching, the service is asked again.
    EXPECT_EQ(readAllPcm(*speech->speechStream(request("female", "Other"), false)), "Other ");
    EXPECT_EQ(readAllPcm(*speech->speechStream(request("female", "Other"), false)), "Other ");
    // One request from the cached pair above plus two uncached ones makes 3.
    EXPECT_EQ(fake_.count(Kind::pcm), 3);
}

// An endless stream would otherwise be copied into memory for the cache as
// long as it runs; past its bound it is still played, but not kept.
TEST_F(SpeechServiceTest, AStreamPastTheCacheBoundIsPlayedButNotKept) {
    // One mebibyte per piece, so the five pieces below make a stream of 5 MiB.
    const std::string piece(1024 * 1024, 'p');
    fake_.answer(Kind::pcm, {.contentType = "audio/pcm", .pieces = {piece, piece, piece, piece, piece}});
    auto speech = service();
    EXPECT_EQ(readAllPcm(*speech->speechStream(request("female", "Long"))).size(), 5 * piece.size());
    EXPECT_EQ(readAllPcm(*speech->speechStream(request("female", "Long"))).size(), 5 * piece.size());
    // Both plays were complete, yet each needed its own request, so the first left nothing in the
    // cache.
    EXPECT_EQ(fake_.count(Kind::pcm), 2);
}

TEST_F(SpeechServiceTest, OddSizedPiecesArriveAsWholeSamples) {
    // The pieces hold 3 + 2 + 1 + 3 = 9 bytes and split samples across their borders. The pause
    // sends them apart, so the service has to carry an odd byte over to the next piece.
    fake_.answer(Kind::pcm, {.contentType = "audio/pcm", .pieces = {"abc", "de", "f", "ghi"}, .pause = 30ms});
    // The service is a temporary that is gone after this statement, so the stream must be able to
    // run on without it.
    auto stream = service()->speechStream(request("female", "Odd"));
    std::string all;
    while (auto chunk = stream->next()) {
        EXPECT_EQ(chunk->size() % 2, 0u) << *chunk;
        all += *chunk;
    }
    // The ninth byte, "i", is half a sample with nothing to complete it, and is dropped.
    EXPECT_EQ(all, "abcdefgh");
}

TEST_F(SpeechServiceTest, EachFailureGivesItsSentence) {
    struct Case {
        int status;
        const char* contentType;
        const char* body;
        const char* sentence;
    };
    const Case cases[] = {
        {401, "application/json", "{}", "ElevenLabs rejected the key or voice permissions."},
        {403, "application/json", "{}", "ElevenLabs rejected the key or voice permissions."},
        {429, "application/json", "{}", "ElevenLabs quota or rate limit reached."},
        {500, "application/json", "{}", "ElevenLabs speech service returned an error."},
        {200, "text/html", "<html>", "ElevenLabs did not return playable audio."},
        {200, "audio/mpeg", "", "ElevenLabs did not return playable audio."},
    };
    auto speech = service();
    int n = 0;
    for (const auto& c : cases) {
        // A text of its own for each case keeps one case's result from answering another.
        const std::string text = "Case " + std::to_string(n++);
        // Both kinds get the same answer, so the whole file and the stream can be held to the same
        // sentence.
        fake_.answer(Kind::mp3, {.status = c.status, .contentType = c.contentType, .pieces = {c.body}});
        fake_.answer(Kind::pcm, {.status = c.status, .contentType = c.contentType, .pieces = {c.body}});
        try {
            speech->speechAudio(*speechRequest("male", text));
            ADD_FAILURE() << "no failure for " << c.status;
        } catch (const SpeechError& error) {
            EXPECT_STREQ(error.what(), c.sentence) << c.status;
        }
        // Only the error statuses are tried as a stream here; a page sent with status 200 has its
        // own stream test below.
        if (c.status >= 400) {
            auto stream = speech->speechStream(*speechRequest("male", text));
            // The inner handler checks the sentence and throws again, so that the outer check
            // still sees the exception. A stream that throws nothing fails the outer check.
            EXPECT_THROW(
                {
                    try {
                        stream->next();
                    } catch (const SpeechError& error) {
                        EXPECT_STREQ(error.what(), c.sentence);
                        throw;
                    }
                },
                SpeechError);
        }
    }
    // The same service object now finds no key, because it asks the callback again instead of
    // keeping the earlier value.
    key_.reset();
    try {
        speech->speechAudio(request("male", "No key"));
        ADD_FAILURE();
    } catch (const SpeechError& error) {
        EXPECT_STREQ(error.what(), "ElevenLabs key is not configured on the backend.");
    }
    // A key is needed again, or the next call would fail for want of one before it tried to
    // connect.
    key_ = "k";
    auto unreachable = service("http://127.0.0.1:1");
    EXPECT_THROW(unreachable->speechStream(request("male", "Anyone?"))->next(), SpeechError);
}

// A page answered in place of audio is refused, never played or cached: once
// the service recovers, the sentence is spoken.
TEST_F(SpeechServiceTest, APageInPlaceOfStreamedAudioIsRefusedAndNotCached) {
    fake_.answer(Kind::pcm, {.contentType = "text/html", .pieces = {"<html>portal</html>"}});
    auto speech = service();
    try {
        // The failure comes from `next`, when the first chunk is asked for.
        speech->speechStream(request("female", "Hello"))->next();
        ADD_FAILURE() << "the page was played";
    } catch (const SpeechError& error) {
        EXPECT_STREQ(error.what(), "ElevenLabs did not return playable audio.");
    }
    fake_.answer(Kind::pcm, echo);
    // The same voice and text as before: had the page been cached, it would come back here in
    // place of the echo.
    EXPECT_EQ(readAllPcm(*speech->speechStream(request("female", "Hello"))), "Hello ");
}

// One slow whole-file answer does not hold up another spoken reply.
TEST_F(SpeechServiceTest, ASlowMp3DoesNotHoldUpAnother) {
    std::promise<void> otherDone;
    // A shared future can be copied, which the callback capturing it needs in order to be stored
    // in the answer.
    auto otherFinished = otherDone.get_future().share();
    std::atomic<bool> otherWasFirst = false;
    fake_.answer(Kind::mp3, [&](const json& payload) -> FakeVoiceService::Answer {
        if (payload.value("text", "") != "Slow") return {.pieces = {"FAST"}};
        return {.pieces = {"SLOW"}, .beforeFirstPiece = [otherFinished, &otherWasFirst] {
                    // The limit turns a blocked service into a failed test instead of a hang. If
                    // "Fast" had to queue behind "Slow", this wait would run out after five
                    // seconds and record false.
                    otherWasFirst = otherFinished.wait_for(5s) == std::future_status::ready;
                }};
    });
    auto speech = service();
    std::thread slow([&] { EXPECT_EQ(speech->speechAudio(request("male", "Slow")), "SLOW"); });
    // Waits up to 500 × 10 ms = 5 s for the slow request to reach the fake, so that "Fast" really
    // starts while "Slow" is under way.
    for (int i = 0; i < 500 && fake_.count(Kind::mp3) < 1; ++i) std::this_thread::sleep_for(10ms);
    EXPECT_EQ(speech->speechAudio(request("male", "Fast")), "FAST");
    otherDone.set_value();
    // The join must come before the flag is read, and before the locals that the thread and the
    // fake's callback refer to go out of scope.
    slow.join();
    EXPECT_TRUE(otherWasFirst);
}

// The warm-up readies what the host says on opening an app: the names a
// Linux desktop's entries give, never another desktop's programs.
TEST(CommonReplies, NameAppsALinuxDesktopHas) {
    const auto& replies = commonReplies();
    // Compares whole lines, so a reply that merely contains the name does not count.
    const auto has = [&](const std::string& line) {
        return std::find(replies.begin(), replies.end(), line) != replies.end();
    };
    for (const char* linux : {"Firefox is open.", "Files is open.", "Text Editor is open.", "Thunderbird is open."}) {
        EXPECT_TRUE(has(linux)) << linux;
    }
    for (const char* other : {"Mail is open.", "Reminders is open.", "Notes is open."}) {
        EXPECT_FALSE(has(other)) << other;
    }
}

TEST_F(SpeechServiceTest, OneWarmUpRunsAtATime) {
    fake_.answer(Kind::other, {.contentType = "text/plain", .pieces = {"ok"}, .pause = 300ms});
    fake_.answer(Kind::pcm, echo);
    auto speech = service();
    // A call made while a warm-up is running also answers true; the counts at the end show that it
    // started no second one.
    for (int i = 0; i < 50; ++i) EXPECT_TRUE(speech->prewarm("female"));
    // The warm-up reads this fixture's key and writes into its folder, so it
    // must have written its last reply before they go.
    const std::size_t replies = commonReplies().size();
    for (int i = 0; i < 1000 && cachedPcm() < replies; ++i) std::this_thread::sleep_for(10ms);
    EXPECT_EQ(cachedPcm(), replies);
    // One request per reply: none of the fifty calls fetched a reply again.
    EXPECT_EQ(fake_.count(Kind::pcm), int(replies));
    // Warm-ups side by side would each have found the connection cold.
    EXPECT_EQ(fake_.count(Kind::other), 1);
}

TEST_F(SpeechServiceTest, ABuddyMp3KeepsItsTimingsForTheAlignmentPath) {
    const json alignment = {{"characters", {"H", "i"}},
                            {"character_start_times_seconds", {0.0, 0.1}},
                            {"character_end_times_seconds", {0.1, 0.2}}};
    // The Base64 text stands for the four bytes "ID3\x04" that the audio checks expect.
    fake_.answer(Kind::timed,
                 {.contentType = "application/json", .pieces = {testing::timedBody("SUQzBA==", alignment)}});
    auto speech = service();
    // Asking for timings first finds nothing and makes no request: the count below is still 1
    // after two audio calls. Timings exist only once the audio has been fetched.
    EXPECT_FALSE(speech->speechAlignment(request("buddy_george", "Hi")));
    EXPECT_EQ(speech->speechAudio(request("buddy_george", "Hi")), std::string("ID3\x04"));
    EXPECT_EQ(speech->speechAudio(request("buddy_george", "Hi")), std::string("ID3\x04"));
    EXPECT_EQ(fake_.count(Kind::timed), 1);
    EXPECT_EQ(speech->speechAlignment(request("buddy_george", "Hi")), alignment);
    EXPECT_EQ(fake_.seen().front().payload["model_id"], "eleven_multilingual_v2");
    EXPECT_EQ(fake_.seen().front().outputFormat, "mp3_44100_128");

    // Without timings the audio is still answered and cached, with none kept.
    fake_.answer(Kind::timed, {.contentType = "application/json", .pieces = {testing::timedBody("SUQzBA==", nullptr)}});
    // Another voice is used because "buddy_george" already has this text cached, and its answer
    // would hide the new one.
    EXPECT_EQ(speech->speechAudio(request("buddy_lily", "Hi")), std::string("ID3\x04"));
    EXPECT_FALSE(speech->speechAlignment(request("buddy_lily", "Hi")));

    // Base64 that OpenSSL would forgive is no audio.
    fake_.answer(Kind::timed,
                 {.contentType = "application/json", .pieces = {testing::timedBody("SUQz\nBA==", nullptr)}});
    // The line break inside the Base64 makes the strict decoder refuse the whole answer. A third
    // voice again avoids the cached audio.
    EXPECT_THROW(speech->speechAudio(request("buddy_alice", "Hi")), SpeechError);
}

TEST_F(SpeechServiceTest, TheWarmUpCachesTheCommonRepliesOncePerVoice) {
    fake_.answer(Kind::pcm, echo);
    fake_.answer(Kind::other, {.contentType = "text/plain", .pieces = {"ok"}});
    auto speech = service("", true);
    std::atomic<int> plannerWarms{0};
    speech->setPlannerWarm([&] { ++plannerWarms; });
    // An unknown voice is refused, so nothing is warmed and the counts below belong to "female"
    // alone.
    EXPECT_FALSE(speech->prewarm("robot"));
    ASSERT_TRUE(speech->prewarm("female"));
    for (int i = 0; i < 500 && fake_.count(Kind::pcm) < 23; ++i) std::this_thread::sleep_for(10ms);
    EXPECT_EQ(fake_.count(Kind::pcm), 23);
    ASSERT_TRUE(speech->prewarm("female"));
    // The second warm-up should ask for nothing, which cannot be polled for. This pause gives a
    // wrong request time to show up in the count.
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(fake_.count(Kind::pcm), 23);
    EXPECT_EQ(fake_.count(Kind::other), 1);  // the connection was still warm the second time
    EXPECT_EQ(plannerWarms, 1);              // at most once a minute

    // A common reply now starts without the service.
    EXPECT_EQ(readAllPcm(*speech->speechStream(request("female", "Done."))), "Done. ");
    EXPECT_EQ(fake_.count(Kind::pcm), 23);

    key_.reset();
    // Without a key a warm-up is refused, even for a voice whose replies are already cached.
    EXPECT_FALSE(speech->prewarm("female"));
}

TEST_F(SpeechServiceTest, AStreamedTurnSpeaksItsSentencesThroughOneLiveAnswer) {
    fake_.answer(Kind::pcm, echo);
    std::shared_ptr<SpeechService> speech = service();
    SpokenTurn turn(speech, {{"speak", true}, {"voice", "male"}}, false);
    EXPECT_FALSE(turn.feed("Secret note. ", true));  // private, and private speech is off
    // "Sure." is complete, so it opens the live answer and `feed` returns the line announcing it.
    // "The lamp " waits for its end.
    const auto line = turn.feed("Sure. The lamp ", false);
    ASSERT_TRUE(line);
    EXPECT_EQ((*line)["type"], "speech");
    EXPECT_EQ((*line)["private"], false);
    // Later sentences join the same live answer, so no second line is announced.
    EXPECT_FALSE(turn.feed("is on. Anything else? ", false));
    turn.close();
    EXPECT_EQ(turn.speechId(), (*line)["id"]);

    auto live = speech->claimLive((*line)["id"]);
    ASSERT_TRUE(live);
    // "Sure." grows from 5 to 6 bytes and "The lamp is on." from 15 to 16. "Anything else?" is
    // missing because a follow-up question after the first piece is not spoken.
    EXPECT_EQ(readAllPcm(*live->audio()), "Sure. The lamp is on. ");  // each sentence padded to whole samples
    // A live answer can be claimed once; the second claim finds nothing.
    EXPECT_FALSE(speech->claimLive((*line)["id"]));

    // Speech needs `speak` to be the boolean true and a known voice: the text "yes", an unknown
    // voice and a missing voice each leave the turn silent.
    const json unspoken[] = {{{"speak", false}, {"voice", "male"}},
                             {{"speak", "yes"}, {"voice", "male"}},
                             {{"speak", true}, {"voice", "robot"}},
                             {{"speak", true}}};
    for (const auto& request : unspoken) {
        // Private speech is on here, so the silence can only come from the request itself.
        SpokenTurn silent(speech, request, true);
        EXPECT_FALSE(silent.feed("Hello. ", false)) << request.dump();
        EXPECT_FALSE(silent.speechId());
    }
    key_.reset();
    SpokenTurn noKey(speech, {{"speak", true}, {"voice", "male"}}, true);
    EXPECT_FALSE(noKey.feed("Hello. ", false));
}

}  // namespace
}  // namespace zivo::speech
