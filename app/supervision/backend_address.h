#pragma once

#include <QString>
#include <QUrl>

#include <optional>
#include <variant>

namespace zivo::supervision {

inline constexpr const char* kBackendBaseVariable = "ZIVO_TEST_BACKEND_BASE";

// Where the app finds its backend: the usual address, or the loopback port a
// test moved it to (the backends the app starts are then told that port).
struct BackendAddress {
    QUrl base = QUrl(QStringLiteral("http://127.0.0.1:8766"));
    std::optional<int> testPort;

    int port() const { return base.port(8766); }
};

// The address for a value of ZIVO_TEST_BACKEND_BASE (none or empty: the
// usual one). Anything but http://127.0.0.1:PORT or http://localhost:PORT
// answers the sentence that refuses it.
std::variant<BackendAddress, QString> backendAddressFor(const std::optional<QString>& variable);

// The same for this process's environment.
std::variant<BackendAddress, QString> backendAddressFromEnvironment();

}  // namespace zivo::supervision
