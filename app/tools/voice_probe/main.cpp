/*
 * Runs the voice probe and reports an escaping standard exception as a JSON error with status 1.
 */
#include "app/tools/voice_probe/voice_probe_command.h"

#include <exception>

int main(int argc, char** argv) {
    try {
        return zivo::voice::probe::runVoiceProbe(argc, argv);
    } catch (const std::exception& e) {
        return zivo::voice::probe::fail(QString::fromUtf8(e.what()));
    }
}
