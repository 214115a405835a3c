// Stand-ins for the sign-in and mail services of Google, Microsoft and Graph
// on 127.0.0.1: each records every request and answers from what the test
// set for the request's path.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

namespace zivo::testing {

struct RecordedMailCall {
    std::string method;
    std::string path;                                // without the query
    std::multimap<std::string, std::string> params;  // query and form fields, decoded
    std::string authorization;
    std::string body;
};

struct FakeAnswer {
    int status = 200;
    nlohmann::json body = nlohmann::json::object();
};

class FakeMailService {
public:
    FakeMailService();
    ~FakeMailService();
    FakeMailService(const FakeMailService&) = delete;
    FakeMailService& operator=(const FakeMailService&) = delete;

    // "http://127.0.0.1:PORT"
    std::string base() const;
    // Every request to `path` gets this answer, unless one set with `answerOnce` waits.
    void answer(const std::string& path, FakeAnswer answer);
    // The next request to `path` gets this answer; such answers are used in order.
    void answerOnce(const std::string& path, FakeAnswer answer);
    // Requests of a path with no answer get 404.
    std::vector<RecordedMailCall> calls() const;
    std::vector<RecordedMailCall> callsTo(const std::string& path) const;

private:
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex lock_;
    std::map<std::string, FakeAnswer> answers_;
    std::map<std::string, std::deque<FakeAnswer>> onceAnswers_;
    std::vector<RecordedMailCall> calls_;
};

// An unsigned ID token whose payload is `claims`, as the token endpoint hands it out.
std::string fakeIdToken(const nlohmann::json& claims);

}  // namespace zivo::testing
