#include "runner/HostMain.h"

int main(int argc, char** argv)
{
    return zivo::host::runHost(argc, argv);
}
