/*
 * Runs the sub-commands that the probe's other sources register at start-up.
 */
#include "app/tools/probe/probe_command.h"

int main(int argc, char** argv) {
    return zivo::probe::runProbe("sheets-probe", argc, argv);
}
