#include "app/tools/mascot_probe/probe_command.h"

#include <exception>

int main(int argc, char** argv) {
    try {
        return zivo::probe::runProbe(argc, argv);
    } catch (const std::exception& e) {
        return zivo::probe::fail(QString::fromUtf8(e.what()));
    }
}
