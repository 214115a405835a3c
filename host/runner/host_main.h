#pragma once

namespace zivo::host {

// The whole of Zivo's entry, so tests can start it in-process.
int runHost(int argc, char** argv);

}  // namespace zivo::host
