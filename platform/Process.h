#pragma once

namespace vorlik::platform {

// True when the program runs with administrator rights (root on Linux); the embedded browser's
// sandbox refuses to start then and has to be switched off.
bool runningAsAdministrator();

// True when the process's standard output is a terminal (not a pipe or a file).
bool standardOutputIsTerminal();

} // namespace vorlik::platform
