#pragma once

namespace vorlik::platform {

// True when the program runs with administrator rights (root on Linux); the embedded browser's
// sandbox refuses to start then and has to be switched off.
bool runningAsAdministrator();

// True when the process's standard output is a terminal (not a pipe or a file).
bool standardOutputIsTerminal();

// Where standard output is a pipe, lets it hold up to a megabyte: a program that writes much in large
// writes then wakes its reader far less often. Elsewhere nothing changes.
void widenStandardOutputPipe();

} // namespace vorlik::platform
