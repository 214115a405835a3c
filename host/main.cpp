/*
 * Starts the program by handing the app's main function to the host runner.
 */
#include "app/main/app_main.h"
#include "host/runner/host_main.h"

int main(int argc, char** argv) {
    return zivo::host::runHost(argc, argv, zivo::main::appMain);
}
