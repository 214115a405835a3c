/*
 * Wires a real MailController to in-memory ports, so a test scripts answers beforehand and reads
 * the records afterwards. A request from the controller enters the fixture's answer(), which logs
 * it, runs the test's hook and then returns or throws the next Reply; a host call takes a similar
 * route through FakeMailHost. Clock and timers share one time, because the timer source reads and
 * sets the fixture's clock. Sleeping advances the timers instead of waiting.
 */
#pragma once

// A mail controller on fakes: the backend answers each path from a queue
// (the last answer repeated), the host each method, time stands still until
// a test moves it, and every request and host call is recorded.

#include "app/backend_link/backend_failure.h"
#include "app/mail/mail_controller.h"
#include "testing/qt/fake_timer_source.h"

#include <deque>
#include <map>
#include <memory>

namespace zivo::mail::testing {

using assistant::HostAnswer;
using assistant::MailItem;

// An answer of the fake backend: a map, or a refusal with the backend's sentence.
struct Reply {
    // Implicit on purpose, so plain maps can stand in the list given to MailFixture::reply().
    // Without an argument the body is null.
    Reply(Json answer = Json()) : body(std::move(answer)) {}  // NOLINT: a map reads as its reply

    // Makes MailFixture::answer() throw a PlainFailure carrying this sentence.
    static Reply refused(QString sentence) {
        Reply reply;
        reply.refusal = std::move(sentence);
        return reply;
    }
    // Makes MailFixture::answer() throw a NoConnection transport failure, which is tested before a
    // refusal and so wins if both are set.
    static Reply down() {
        Reply reply;
        reply.unreachable = true;
        return reply;
    }

    Json body;
    std::optional<QString> refusal;
    bool unreachable = false;
};

// One recorded request. An absent body means the controller passed none, which differs from a JSON
// null.
struct Sent {
    QString path;
    std::optional<Json> body;
};

class FakeMailHost final : public MailHost {
public:
    QCoro::Task<HostAnswer> call(QString method, Json arguments) override {
        // Whether an interpreter answers for desktop mail, asked at every
        // load and check: counted apart from the calls the tests follow.
        if (method == u"status" && !answers.contains(method)) {
            // Reached only while "status" has no entry in answers. Adding one, even an empty
            // queue, turns this built-in reply off and puts status calls into calls.
            ++statusCalls;
            if (!bridge) co_return HostAnswer{HostAnswer::Kind::NotImplemented, {}, {}};
            co_return value(Json{{"running", interpreter}, {"installed", interpreter}});
        }
        calls.push_back({method, arguments});
        auto& queue = answers[method];
        HostAnswer answer;
        if (queue.empty()) {
            // A method without scripted answers reads as one the host doesn't implement, rather
            // than as an error.
            answer.kind = HostAnswer::Kind::NotImplemented;
        } else {
            answer = queue.front();
            // The last answer stays in place: with A and B queued, three calls get A, B, B.
            if (queue.size() > 1) queue.pop_front();
        }
        co_return answer;
    }
    static HostAnswer value(Json v) { return {HostAnswer::Kind::Value, std::move(v), {}}; }
    static HostAnswer error(QString message) { return {HostAnswer::Kind::Error, Json(), std::move(message)}; }

    std::map<QString, std::deque<HostAnswer>> answers;
    std::vector<std::pair<QString, Json>> calls;
    bool bridge = true;       // the host has a mail bridge at all
    bool interpreter = true;  // a mail interpreter answers for desktop mail
    int statusCalls = 0;
};

// A `/mail/state` answer with the given settings and accounts.
inline Json mailState(Json settings = Json::object(), Json accounts = Json::array()) {
    return Json{{"settings", std::move(settings)}, {"accounts", std::move(accounts)}, {"important", Json::array()}};
}

inline Json imapAccount(const char* email, const char* nickname = "") {
    return Json{{"id", std::string("imap:") + email}, {"kind", "imap"}, {"email", email}, {"nickname", nickname}};
}

inline Json described(const char* key, const char* from, const char* summary = "Hello") {
    return Json{{"key", key}, {"from_name", from}, {"subject", "Subject"}, {"summary", summary}, {"unread", true}};
}

// The ports capture this, so the fixture must stay at one address while the controller lives.
struct MailFixture {
    explicit MailFixture(LocalDateTime now = LocalDateTime::fromFields(2026, 3, 7, 12, 0))
        : clock(now),
          timers(platform::FakeTimerSource::Clock{[this] { return clock.nowInstant().time_since_epoch(); },
                                                  [this](std::chrono::microseconds t) { clock.set(Instant(t)); }}),
          controller(MailController::Ports{
              [this](QString path, std::optional<Json> body) { return answer(std::move(path), std::move(body)); },
              hostShared, [this](std::vector<MailItem> items) { delivered.push_back(std::move(items)); },
              [this] { return quiet; }, [this](QString text) { notices.push_back(std::move(text)); }, clock, timers,
              [this] { return briefingDay; }, [this](QString day) { briefingDay = std::move(day); },
              [this](std::chrono::milliseconds wait) { return sleep(wait); }}) {}

    QCoro::Task<Json> answer(QString path, std::optional<Json> body) {
        sent.push_back({path, body});
        // Runs after the request is logged but before its queue is read, so a hook can still
        // change the reply to this very request.
        if (onRequest) onRequest(path);
        auto& queue = replies[path];
        if (queue.empty()) throw assistant::PlainFailure(QStringLiteral("Not found"));
        // Copied, because pop_front() would destroy the element a reference points to.
        Reply reply = queue.front();
        if (queue.size() > 1) queue.pop_front();
        if (reply.unreachable)
            throw assistant::BackendTransportFailure(assistant::BackendTransportFailure::Kind::NoConnection, "down");
        if (reply.refusal) throw assistant::PlainFailure(*reply.refusal);
        co_return reply.body;
    }

    // Time has already moved when onSleep runs; it gets the number of sleeps so far, starting at
    // 1.
    QCoro::Task<void> sleep(std::chrono::milliseconds wait) {
        ++sleeps;
        timers.advance(wait);
        if (onSleep) onSleep(sleeps);
        co_return;
    }

    // Replaces what was queued for the path instead of adding to it. An empty list brings back
    // "Not found".
    void reply(const QString& path, std::initializer_list<Reply> answers) {
        replies[path] = std::deque<Reply>(answers);
    }
    std::vector<QString> paths() const {
        std::vector<QString> out;
        for (const Sent& s : sent) out.push_back(s.path);
        return out;
    }
    // Counts exact matches, including requests that ended in a failure.
    int count(const QString& path) const {
        return int(std::count_if(sent.begin(), sent.end(), [&](const Sent& s) { return s.path == path; }));
    }

    // Declared before timers and controller, which are both built from it.
    FixedClock clock;
    platform::FakeTimerSource timers;
    std::shared_ptr<FakeMailHost> hostShared = std::make_shared<FakeMailHost>();
    // Shorthand for tests; it must follow hostShared, which it is bound to.
    FakeMailHost& host = *hostShared;
    std::map<QString, std::deque<Reply>> replies;
    std::vector<Sent> sent;
    std::vector<std::vector<MailItem>> delivered;
    std::vector<QString> notices;
    // Holds the day the controller stores through its port and reads back; a test can preset it.
    std::optional<QString> briefingDay;
    bool quiet = false;
    int sleeps = 0;
    std::function<void(int)> onSleep;
    std::function<void(const QString&)> onRequest;
    // Must stay last: it is built after everything its ports use and destroyed before any of it.
    MailController controller;
};

// Keeps the order of the items, so a comparison checks order as well as content.
inline std::vector<QString> keysOf(const std::vector<MailItem>& items) {
    std::vector<QString> out;
    for (const MailItem& item : items) out.push_back(item.key);
    return out;
}

}  // namespace zivo::mail::testing
