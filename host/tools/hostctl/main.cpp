/*
 * Hands the command line to runProbe and exits with its result.
 */
#include "app/tools/probe/probe_command.h"

int main(int argc, char** argv) {
    return zivo::probe::runProbe("zivo-hostctl", argc, argv);
}
