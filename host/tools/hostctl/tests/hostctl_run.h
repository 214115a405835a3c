#pragma once

#include "testing/app/probe_run.h"

#include <QByteArray>
#include <QProcessEnvironment>
#include <QStringList>

#include <chrono>

namespace zivo::hostctl {

// zivo-hostctl run with `args` on Qt's offscreen platform, `input` on its
// standard input.
inline zivo::testing::ProbeRun hostctl(const QStringList& args, const QByteArray& input = {},
                                       QProcessEnvironment environment = QProcessEnvironment::systemEnvironment()) {
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return zivo::testing::runProbe(QStringLiteral(HOSTCTL_PATH), args, std::chrono::seconds(60), environment, input);
}

}  // namespace zivo::hostctl
