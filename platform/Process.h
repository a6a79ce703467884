#pragma once

namespace vorlik::platform {

// True when the program runs with administrator rights (root on Linux); the embedded browser's
// sandbox refuses to start then and has to be switched off.
bool runningAsAdministrator();

} // namespace vorlik::platform
