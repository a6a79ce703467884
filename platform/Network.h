#pragma once

namespace vorlik::platform {

// The system's own idea of being offline: no network connection at all. On Linux that means no
// interface up other than loopback. A network that is up but reaches nothing is not offline.
bool isOffline();

} // namespace vorlik::platform
