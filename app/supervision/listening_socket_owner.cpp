/*
 * Finds which user owns the listener on a port by reading the kernel's socket tables as text. The
 * parser takes that text as an argument, so it can run without /proc; the second function feeds it
 * the IPv4 table and then the IPv6 one, and the first match wins.
 */
#include "app/supervision/listening_socket_owner.h"

#include <QFile>
#include <QStringList>

namespace zivo::supervision {

namespace {

constexpr int kListenState = 0x0A;

// Local addresses whose listener answers on 127.0.0.1: that address itself,
// and every address (IPv4 or IPv6), in the kernel's hexadecimal form.
bool reachesLoopback(const QString& address) {
    return address == u"0100007F" || address == u"00000000" || address == u"00000000000000000000000000000000" ||
           address == u"0000000000000000FFFF00000100007F";
}

}  // namespace

std::optional<unsigned> listeningSocketOwner(const QString& procNetTcp, int port) {
    const QStringList lines = procNetTcp.split(u'\n');
    // Row 0 holds the column titles.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QStringList fields = lines[i].split(u' ', Qt::SkipEmptyParts);
        // Index 7, the user id, is the last field read below.
        if (fields.size() < 8) continue;
        const QStringList local = fields[1].split(u':');
        if (local.size() != 2) continue;
        bool portOk = false;
        bool stateOk = false;
        bool uidOk = false;
        // Ports are written in hexadecimal: 1F90 is 8080.
        const int localPort = local[1].toInt(&portOk, 16);
        const int state = fields[3].toInt(&stateOk, 16);
        const unsigned uid = fields[7].toUInt(&uidOk);
        if (!portOk || !stateOk || !uidOk) continue;
        if (localPort == port && state == kListenState && reachesLoopback(local[0].toUpper())) return uid;
    }
    return std::nullopt;
}

std::optional<unsigned> listeningSocketOwnerOnThisMachine(int port) {
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        QFile file(QString::fromLatin1(table));
        // A table that cannot be opened, such as tcp6 on a system without IPv6, is passed over.
        if (!file.open(QIODevice::ReadOnly)) continue;
        if (const auto owner = listeningSocketOwner(QString::fromLatin1(file.readAll()), port)) return owner;
    }
    return std::nullopt;
}

}  // namespace zivo::supervision
