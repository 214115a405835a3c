/*
 * Runs the probe and turns a standard exception that escapes it into the probe's failure result.
 */
#include "app/tools/mascot_probe/probe_command.h"

#include <exception>

int main(int argc, char** argv) {
    try {
        return zivo::buddy::probe::runProbe(argc, argv);
    } catch (const std::exception& e) {
        return zivo::buddy::probe::fail(QString::fromUtf8(e.what()));
    }
}
