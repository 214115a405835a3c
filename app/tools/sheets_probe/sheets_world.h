#pragma once

// What the sheets' sub-commands share: an offscreen application in the
// app's theme, bounded waits, and pictures of a sheet on its backdrop.

#include "app/base/json_value.h"
#include "engine/binary_messenger.h"
#include "engine/method_channel.h"

#include <QApplication>
#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace zivo::sheets_probe {

// The QApplication offscreen, with the rounded font and the theme.
std::unique_ptr<QApplication> startApplication(bool dark);

// Runs the event loop until `done` holds (at most 20 s); answers `done`.
bool waitUntil(const std::function<bool()>& done);
// Runs a task to its end on the event loop; the failure's text, or none.
std::optional<QString> runToEnd(QCoro::Task<void> task);

// The widget at `size` on the window's backdrop, saved as a PNG.
bool savePicture(QWidget& sheet, QSize size, bool dark, const QString& out);

// A loopback backend address, or none.
std::optional<QString> loopbackBase(const QString& base);

}  // namespace zivo::sheets_probe
