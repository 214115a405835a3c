#pragma once

#include "app/base/json_value.h"
#include "app/tools/probe/probe_command.h"

#include <QString>
#include <QUrl>

#include <optional>

namespace zivo::assistant::probe {

using zivo::probe::fail;
using zivo::probe::printJson;
using zivo::probe::ProbeArgs;

// A rejected input: the tool prints {"error": why} and exits 1.
struct Rejected {
    QString why;
};

// The backend's address: http://127.0.0.1:PORT or http://localhost:PORT only.
QUrl loopbackBase(const QString& text);

// A JSON argument, or Rejected naming what it was.
Json jsonArgument(const QString& text, const char* what);

}  // namespace zivo::assistant::probe
