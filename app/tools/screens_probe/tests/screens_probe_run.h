#pragma once

#include "testing/app/probe_run.h"

#include <nlohmann/json.hpp>

#include <QJsonArray>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <QStringList>

#include <chrono>
#include <vector>

namespace zivo::testing {

// screens-probe run with `args` in the time zone `tz`; the time limit only
// bounds a hang.
inline ProbeRun runScreensProbe(const QStringList& args, const QString& tz = QStringLiteral("UTC")) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TZ"), tz);
    return runProbe(QStringLiteral(SCREENS_PROBE_PATH), args, std::chrono::seconds(60), env);
}

// Each printed line as JSON (a discarded value where a line is not JSON).
inline std::vector<nlohmann::json> linesOf(const ProbeRun& run) {
    std::vector<nlohmann::json> out;
    for (const QString& line : run.out.trimmed().split(u'\n'))
        out.push_back(nlohmann::json::parse(line.toStdString(), nullptr, false));
    return out;
}

// A JSON value as one command-line argument.
inline QString jsonArg(const nlohmann::json& value) {
    return QString::fromStdString(value.dump());
}

// The object called `name` among a printed screen's "objects".
inline QJsonObject objectNamed(const QJsonObject& screen, const QString& name) {
    for (const QJsonValue& o : screen.value("objects").toArray())
        if (o.toObject().value("name").toString() == name) return o.toObject();
    return {};
}

}  // namespace zivo::testing
