#pragma once

// A stand-in for zivo-backend on 127.0.0.1, on the test's own event loop: it
// records every request and answers each path from a script, whole or as
// chunks with pauses.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTcpServer>

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

class QTcpSocket;

namespace zivo::testing {

struct ScriptedReply {
    int status = 200;
    QByteArray contentType = "application/json";
    std::vector<QByteArray> chunks;    // the body, sent piece by piece
    std::chrono::milliseconds gap{0};  // pause before each piece after the first
    std::chrono::milliseconds headDelay{0};
    bool never = false;  // keeps the connection open without a word
    // Called before piece i is sent, so a test can act in the middle of a stream.
    std::function<void(std::size_t)> beforeChunk;

    static ScriptedReply json(int status, const nlohmann::ordered_json& body);
    // NDJSON, one piece per line, each ended by a line feed.
    static ScriptedReply lines(const std::vector<nlohmann::ordered_json>& lines);
    static ScriptedReply bytes(std::vector<QByteArray> chunks, QByteArray contentType = "application/x-ndjson");
};

struct ScriptedRequest {
    QString method;
    QString path;
    QByteArray contentType;
    qint64 contentLength = -1;
    QByteArray body;
    nlohmann::ordered_json json;  // null when the body is not JSON
};

class ScriptedBackend : public QObject {
public:
    ScriptedBackend();
    ~ScriptedBackend() override;

    // "http://127.0.0.1:PORT"
    QString base() const;
    // Answers for a path are used in order; a path with none left answers 500.
    void script(const QString& path, ScriptedReply reply);
    const std::vector<ScriptedRequest>& requests() const { return requests_; }
    std::vector<QString> paths() const;

private:
    void onConnection();
    void onBytes(QTcpSocket* socket);
    void answer(QTcpSocket* socket, ScriptedReply reply);
    void sendPiece(QTcpSocket* socket, std::shared_ptr<ScriptedReply> reply, std::size_t index);

    QTcpServer server_;
    std::map<QString, std::deque<ScriptedReply>> script_;
    std::vector<ScriptedRequest> requests_;
    std::map<QTcpSocket*, QByteArray> pending_;
};

}  // namespace zivo::testing
