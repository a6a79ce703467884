#pragma once

#include "framework/Services.h"

#include <memory>

namespace vorlik::app {

// The services the programs hand to every tool: the network-backed ones on the configured addresses.
std::unique_ptr<Services> makeServices();

// The same, with tighter time bounds, for the texts read before the main window first appears: a server
// that accepts and never answers must not keep the seller waiting long for a window.
std::unique_ptr<Services> makeStartupServices();

} // namespace vorlik::app
