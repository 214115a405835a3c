/*
 * Builds the requests to the voice service, sends them over the shared client and turns what comes
 * back into audio or a `SpeechError`. Whole files, with or without timings, are gathered in memory
 * up to a limit, while streamed PCM is passed on piece by piece. In both cases the head is judged
 * first, so the body of an error answer is not taken for audio, and the status is turned into an
 * error after the call returns. Warming up stands apart: it needs no key and reports failure as
 * false.
 */
#include "backend/speech/voice_client.h"

#include "backend/speech/alignment.h"
#include "backend/speech/speech_error.h"
#include "backend/speech/speech_request.h"
#include "backend/speech/strict_base64.h"
#include "backend/text/json.h"

namespace zivo::speech {
namespace {

// Counted on the raw body. In a timed answer the audio is Base64, four characters for three bytes,
// so 4 MiB of answer carries less than 3 MiB of audio.
constexpr std::size_t kMaxWholeAnswer = 4194304;
constexpr auto kWarmTimeout = std::chrono::seconds(5);
// The warm-up only opens the connection; what the service answers is not read.
constexpr std::size_t kLargestWarmAnswer = 64 * 1024;

// Matches the start of the type, so parameters after it do no harm. An answer without the header
// counts as not audio.
bool isAudio(const upstream::Response& answer) {
    return answer.header("content-type").value_or("").rfind("audio/", 0) == 0;
}

std::string voicePath(const Voice& voice, std::string_view rest) {
    return "/v1/text-to-speech/" + std::string(voice.stockId) + std::string(rest);
}

}  // namespace

VoiceClient::VoiceClient(upstream::ServiceAddress address, KeySource key,
                         std::shared_ptr<upstream::UpstreamClient> client)
    : address_(std::move(address)), key_(std::move(key)), client_(std::move(client)) {}

bool VoiceClient::hasKey() const {
    const auto key = key_();
    return key && !key->empty();
}

upstream::Request VoiceClient::request(const std::string& path, const char* accept,
                                       const nlohmann::json& payload) const {
    const auto key = key_();
    // Checked here even if `hasKey` was asked before, because the key is read anew and may have
    // gone in between.
    if (!key || key->empty()) throw SpeechError(SpeechError::Cause::noKey);
    upstream::Request request;
    request.url = address_.url(path);
    request.headers = {{"xi-api-key", *key}, {"Content-Type", "application/json"}, {"Accept", accept}};
    request.body = text::dumpJson(payload);
    return request;
}

// The whole body, read up to its limit: a longer answer is no audio a player
// could use, and is not held in memory.
std::string VoiceClient::wholeBody(const upstream::Request& request, bool audioType) {
    std::string body;
    bool tooLong = false;
    upstream::Response head;
    try {
        // Refusing the head at status 300 and above leaves the body empty; the status is kept in
        // `head` for the check below.
        head = client_->stream(request, {.onHead = [](const upstream::Response& answer) { return answer.status < 300; },
                                         .onData =
                                             [&](std::string_view piece) {
                                                 // Tested before appending, so the body never grows
                                                 // past the limit: exactly 4194304 bytes pass, and
                                                 // one more drops the piece and stops the transfer.
                                                 tooLong = body.size() + piece.size() > kMaxWholeAnswer;
                                                 if (!tooLong) body.append(piece);
                                                 return !tooLong;
                                             }});
    } catch (const upstream::UpstreamError&) {
        throw SpeechError(SpeechError::Cause::unreachable);
    }
    // Must come before the test for an empty body, or a refused key or a spent quota would be
    // reported as missing audio.
    if (head.status >= 300) throw errorForStatus(head.status);
    if (tooLong || body.empty()) throw SpeechError(SpeechError::Cause::noAudio);
    if (audioType && !isAudio(head)) throw SpeechError(SpeechError::Cause::noAudio);
    return body;
}

std::string VoiceClient::mp3(const Voice& voice, const nlohmann::json& payload) {
    return wholeBody(request(voicePath(voice, std::string("?output_format=") + kFileFormat), "audio/mpeg", payload),
                     true);
}

TimedMp3 VoiceClient::mp3WithTimings(const Voice& voice, const nlohmann::json& payload) {
    // The answer is JSON, so the check for an audio type is switched off and the content is
    // checked below instead.
    const std::string body =
        wholeBody(request(voicePath(voice, std::string("/with-timestamps?output_format=") + kFileFormat),
                          "application/json", payload),
                  false);
    const auto answer = text::parseJson(body);
    if (!answer || !answer->is_object()) throw SpeechError(SpeechError::Cause::noAudio);
    const auto encoded = text::stringMember(*answer, "audio_base64");
    // A missing member and bad Base64 end the same way, as no audio.
    const auto audio = encoded ? decodeStrictBase64(*encoded) : std::nullopt;
    if (!audio || audio->empty()) throw SpeechError(SpeechError::Cause::noAudio);
    TimedMp3 timed{*audio, std::nullopt};
    // Timings are optional: without them the audio is still returned.
    if (answer->contains("alignment")) timed.alignment = cleanAlignment(answer->at("alignment"));
    return timed;
}

bool VoiceClient::streamPcm(const Voice& voice, const nlohmann::json& payload, const PieceSink& sink) {
    // Built outside the `try`, so a missing key throws its own error before anything is sent.
    const upstream::Request req =
        request(voicePath(voice, std::string("/stream?output_format=") + kStreamFormat), "audio/pcm", payload);
    bool started = false;
    bool stopped = false;
    upstream::Response head;
    try {
        // A page in place of audio (a portal, a proxy's notice) would be
        // played and cached as if it were speech.
        head = client_->stream(
            req, {.onHead = [](const upstream::Response& answer) { return answer.status < 300 && isAudio(answer); },
                  .onData =
                      [&](std::string_view piece) {
                          // Set before the sink runs, because from here on the listener may have
                          // heard something and a broken connection must end the stream quietly.
                          started = true;
                          stopped = !sink(piece);
                          return !stopped;
                      }});
    } catch (const upstream::UpstreamError&) {
        if (!started) throw SpeechError(SpeechError::Cause::unreachable);
        return false;
    }
    // A refused head arrives here without a single piece having reached the sink. The status goes
    // first, since an error answer is usually not audio either and would otherwise lose its own
    // sentence.
    if (head.status >= 300) throw errorForStatus(head.status);
    if (!isAudio(head)) throw SpeechError(SpeechError::Cause::noAudio);
    // False tells the caller that the sink stopped early and the audio is incomplete.
    return !stopped;
}

bool VoiceClient::warm() {
    upstream::Request request;
    request.method = "GET";
    request.url = address_.url("/");
    request.timeout = kWarmTimeout;
    request.largestAnswer = kLargestWarmAnswer;
    try {
        // The status is ignored: even an error answer means that the service was reached.
        client_->send(request);
        return true;
    } catch (const upstream::UpstreamError&) {
        return false;
    }
}

}  // namespace zivo::speech
