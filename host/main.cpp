#include "host/runner/host_main.h"

int main(int argc, char** argv) {
    return zivo::host::runHost(argc, argv);
}
