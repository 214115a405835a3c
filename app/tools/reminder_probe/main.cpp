/*
 * Hands the command line to runProbe and reports an escaped std::exception as an ordinary error
 * line.
 */
#include "app/tools/reminder_probe/probe_command.h"

#include <exception>

int main(int argc, char** argv) {
    try {
        return zivo::reminders::probe::runProbe(argc, argv);
    } catch (const std::exception& e) {
        return zivo::reminders::probe::fail(QString::fromUtf8(e.what()));
    }
}
