/*
 * Serves HTTP on a local port and answers from a script, driven by socket signals and timers on
 * the event loop. Bytes gather per socket in `pending_` until a request is whole. The request is
 * then recorded, the next reply queued for its path is taken, and the reply goes out as a head
 * followed by its pieces. A reply must be scripted before its request arrives, because an empty
 * queue answers 500.
 */
#include "testing/assistant/scripted_backend.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

namespace zivo::testing {

ScriptedReply ScriptedReply::json(int status, const nlohmann::ordered_json& body) {
    ScriptedReply reply;
    reply.status = status;
    reply.chunks.push_back(QByteArray::fromStdString(body.dump()));
    return reply;
}

ScriptedReply ScriptedReply::lines(const std::vector<nlohmann::ordered_json>& lines) {
    std::vector<QByteArray> chunks;
    for (const auto& line : lines) chunks.push_back(QByteArray::fromStdString(line.dump()) + '\n');
    // Goes through `bytes` to get its default content type, the NDJSON one.
    return bytes(std::move(chunks));
}

ScriptedReply ScriptedReply::bytes(std::vector<QByteArray> chunks, QByteArray contentType) {
    ScriptedReply reply;
    reply.contentType = std::move(contentType);
    reply.chunks = std::move(chunks);
    return reply;
}

ScriptedBackend::ScriptedBackend() {
    // Port 0 lets the system pick a free port, which `base` reads back.
    server_.listen(QHostAddress::LocalHost, 0);
    connect(&server_, &QTcpServer::newConnection, this, [this] { onConnection(); });
}

ScriptedBackend::~ScriptedBackend() = default;

QString ScriptedBackend::base() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort());
}

void ScriptedBackend::script(const QString& path, ScriptedReply reply) {
    script_[path].push_back(std::move(reply));
}

std::vector<QString> ScriptedBackend::paths() const {
    std::vector<QString> out;
    for (const auto& request : requests_) out.push_back(request.path);
    return out;
}

void ScriptedBackend::onConnection() {
    // One signal may stand for several waiting connections, so the loop takes them all.
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onBytes(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            // The key is the socket's address, which a later socket may get again, so the entry
            // must not outlive this one.
            pending_.erase(socket);
            socket->deleteLater();
        });
    }
}

void ScriptedBackend::onBytes(QTcpSocket* socket) {
    // Every answer closes its connection: a request that arrives on a
    // connection already answered is never seen (the client sends it again).
    if (socket->property("answered").toBool()) {
        socket->readAll();
        return;
    }
    QByteArray& buffer = pending_[socket];
    buffer += socket->readAll();
    {
        const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
        // The head is not whole yet; the bytes stay in `pending_` for the next `readyRead`.
        if (headEnd < 0) return;
        const QList<QByteArray> headLines = buffer.left(headEnd).split('\n');
        ScriptedRequest request;
        // `value` gives an empty text for a missing part instead of failing. The path keeps its
        // query, so `/a?b=1` and `/a` have separate scripts.
        const QList<QByteArray> first = headLines.value(0).trimmed().split(' ');
        request.method = QString::fromLatin1(first.value(0));
        request.path = QString::fromLatin1(first.value(1));
        for (qsizetype i = 1; i < headLines.size(); ++i) {
            const QByteArray line = headLines[i].trimmed();
            const qsizetype colon = line.indexOf(':');
            if (colon < 0) continue;
            const QByteArray name = line.left(colon).trimmed().toLower();
            const QByteArray value = line.mid(colon + 1).trimmed();
            if (name == "content-type") request.contentType = value;
            if (name == "content-length") request.contentLength = value.toLongLong();
        }
        // Without the header the record keeps -1, but the body counts as empty here.
        const qint64 length = std::max<qint64>(request.contentLength, 0);
        // The 4 is the blank line after the head: a head of 100 bytes and a body of 20 need 124 in
        // all.
        if (buffer.size() < headEnd + 4 + length) return;
        request.body = buffer.mid(headEnd + 4, length);
        // `buffer` refers to this entry and must not be used from here on; the body has already
        // been copied out.
        pending_.erase(socket);
        socket->setProperty("answered", true);
        // The last argument turns exceptions off, so a body that is not JSON comes back as
        // discarded and is stored as null.
        request.json = nlohmann::ordered_json::parse(request.body.begin(), request.body.end(), nullptr, false);
        if (request.json.is_discarded()) request.json = nullptr;
        // Recorded before the answer, so a request whose reply is `never` shows up too.
        requests_.push_back(request);

        auto& queue = script_[request.path];
        if (queue.empty()) {
            answer(socket, ScriptedReply::json(500, {{"error", "Nothing scripted for " + request.path.toStdString()}}));
        } else {
            ScriptedReply reply = std::move(queue.front());
            queue.pop_front();
            answer(socket, std::move(reply));
        }
    }
}

void ScriptedBackend::answer(QTcpSocket* socket, ScriptedReply reply) {
    if (reply.never) return;
    // Shared by all the timer steps, so the pieces live until the last one is sent.
    auto shared = std::make_shared<ScriptedReply>(std::move(reply));
    QPointer<QTcpSocket> guard(socket);
    QTimer::singleShot(shared->headDelay, this, [this, guard, shared] {
        // The client may have hung up during the delay.
        if (!guard) return;
        // Every answer ends with the connection, like a streamed answer does.
        QByteArray head = "HTTP/1.1 " + QByteArray::number(shared->status) + " Scripted\r\n";
        // No length is sent, so the client learns where the body ends from the close.
        head += "Content-Type: " + shared->contentType + "\r\nConnection: close\r\n\r\n";
        guard->write(head);
        // The first piece follows the head at once: three pieces with a gap of 50 ms leave at
        // about 0, 50 and 100 ms.
        sendPiece(guard, shared, 0);
    });
}

void ScriptedBackend::sendPiece(QTcpSocket* socket, std::shared_ptr<ScriptedReply> reply, std::size_t index) {
    // Reached when the reply has no pieces at all; otherwise the check further down closes after
    // the last one.
    if (index >= reply->chunks.size()) {
        socket->disconnectFromHost();
        return;
    }
    if (reply->beforeChunk) reply->beforeChunk(index);
    socket->write(reply->chunks[index]);
    // Pushes the piece out now, so that it does not wait to be joined with the next.
    socket->flush();
    if (index + 1 == reply->chunks.size()) {
        // Qt still sends what is waiting to be written before it closes the socket.
        socket->disconnectFromHost();
        return;
    }
    QPointer<QTcpSocket> guard(socket);
    QTimer::singleShot(reply->gap, this, [this, guard, reply, index] {
        if (guard) sendPiece(guard, reply, index + 1);
    });
}

}  // namespace zivo::testing
