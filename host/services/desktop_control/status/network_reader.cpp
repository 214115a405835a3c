/*
 * Fills a NetworkState in two independent ways: by asking NetworkManager over the system bus, or
 * by reading the kernel's text files under the given roots. The bus way gives none only when its
 * first question fails, which lets a caller turn to the files; a later failed question just leaves
 * its part at a fallback value. The file way always gives a state, offline and without Wi-Fi when
 * the files are missing.
 */
#include "host/services/desktop_control/status/network_reader.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace zivo::host::desktop_control {
namespace {

// The limit holds for each call, and one reading makes several calls in a row.
constexpr int kBusTimeoutMs = 1000;
const QString kService = QStringLiteral("org.freedesktop.NetworkManager");
// NM_STATE_CONNECTED_GLOBAL: connected and the internet reachable.
constexpr uint kConnectedGlobal = 70;
// NM_DEVICE_TYPE_WIFI.
constexpr uint kWifiDevice = 2;

// Blocks the calling thread until the reply or the limit. An error, a timeout and a reply of
// another type all give none.
std::optional<QVariant> property(const QString& path, const QString& interface, const QString& name) {
    QDBusInterface properties(kService, path, QStringLiteral("org.freedesktop.DBus.Properties"),
                              QDBusConnection::systemBus());
    properties.setTimeout(kBusTimeoutMs);
    const QDBusReply<QDBusVariant> reply = properties.call(QStringLiteral("Get"), interface, name);
    if (!reply.isValid()) return std::nullopt;
    return reply.value().variant();
}

// Reads at most 4096 bytes. A file that cannot be opened looks the same as an empty one.
QString fileText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.read(4096)).trimmed();
}

}  // namespace

std::optional<NetworkState> networkFromNetworkManager() {
    const QString root = QStringLiteral("/org/freedesktop/NetworkManager");
    const QString manager = QStringLiteral("org.freedesktop.NetworkManager");
    const auto state = property(root, manager, QStringLiteral("State"));
    // The state is asked first because it also shows whether the service answers at all.
    if (!state) return std::nullopt;
    NetworkState network;
    // Needs exactly 70: a lower connected state, such as 60 for a link without full internet
    // access, counts as offline.
    network.online = state->toUInt() == kConnectedGlobal;

    QDBusInterface nm(kService, root, manager, QDBusConnection::systemBus());
    nm.setTimeout(kBusTimeoutMs);
    const QDBusReply<QList<QDBusObjectPath>> devices = nm.call(QStringLiteral("GetDevices"));
    if (devices.isValid()) {
        for (const QDBusObjectPath& device : devices.value()) {
            const auto type = property(device.path(), QStringLiteral("org.freedesktop.NetworkManager.Device"),
                                       QStringLiteral("DeviceType"));
            if (type && type->toUInt() == kWifiDevice) network.interface = true;
        }
    }
    network.powered = property(root, manager, QStringLiteral("WirelessEnabled")).value_or(false).toBool();

    const auto primary = property(root, manager, QStringLiteral("PrimaryConnection"));
    const QString active = primary ? qvariant_cast<QDBusObjectPath>(*primary).path() : QString();
    // NetworkManager names the path "/" when there is no primary connection, and there is nothing
    // to ask about then.
    if (!active.isEmpty() && active != QLatin1String("/")) {
        const QString connection = QStringLiteral("org.freedesktop.NetworkManager.Connection.Active");
        const QString type = property(active, connection, QStringLiteral("Type")).value_or(QString()).toString();
        if (type == QLatin1String("802-3-ethernet")) network.wired = network.online;
        if (type == QLatin1String("802-11-wireless") && network.online) {
            // The name comes from the active connection itself, so no access point object has to
            // be asked.
            network.ssid = property(active, connection, QStringLiteral("Id")).value_or(QString()).toString();
        }
    }
    return network;
}

NetworkState networkFromFiles(const QString& sysfsRoot, const QString& procRoot) {
    NetworkState network;
    const QString net = sysfsRoot + QStringLiteral("/class/net/");
    const QStringList routes = fileText(procRoot + QStringLiteral("/net/route")).split(u'\n');
    bool ethernetRoute = false;
    bool wirelessRoute = false;
    // The first line of the route table holds the column titles.
    for (const QString& line : routes.mid(1)) {
        const QStringList fields = line.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        // Column 0 is the interface and column 1 the destination in hex, where all zeros means the
        // default route. A line starting `wlan0 00000000` makes the state online and has `wlan0`
        // looked up; one starting `wlan0 0000A8C0` is passed over.
        if (fields.size() < 2 || fields[1] != QLatin1String("00000000")) continue;
        network.online = true;
        const QString folder = net + fields[0];
        // `wireless` is tested before the type, because Wi-Fi interfaces report type 1 as well and
        // would otherwise pass for Ethernet.
        if (QFileInfo::exists(folder + QStringLiteral("/wireless"))) {
            wirelessRoute = true;
        } else if (fileText(folder + QStringLiteral("/type")) == QLatin1String("1")) {
            ethernetRoute = true;
        }
    }
    // Ethernet alongside Wi-Fi is not a wired connection.
    network.wired = ethernetRoute && !wirelessRoute;
    const QStringList interfaces = QDir(net).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
    for (const QString& name : interfaces) {
        if (!QFileInfo::exists(net + name + QStringLiteral("/wireless"))) continue;
        network.interface = true;
        bool ok = false;
        // The kernel writes the flags as hex text, and base 16 accepts the 0x prefix: 0x1003 has
        // the lowest bit set and is up, 0x1002 is not. Unreadable text leaves `ok` false.
        const uint flags = fileText(net + name + QStringLiteral("/flags")).toUInt(&ok, 16);
        // IFF_UP: the radio's interface is switched on.
        if (ok && (flags & 0x1u) != 0) network.powered = true;
    }
    return network;
}

}  // namespace zivo::host::desktop_control
