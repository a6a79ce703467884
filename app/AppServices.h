#pragma once

#include "framework/Services.h"
#include "net/Http.h"

#include <memory>

namespace vorlik::app {

// The services the programs hand to every tool: the network-backed ones on the configured addresses.
std::unique_ptr<Services> makeServices();

// The same, with tighter time bounds (startupLimits), for the texts read before the main window first
// appears: a server that accepts and never answers must not keep the seller waiting long for a window.
std::unique_ptr<Services> makeStartupServices();
net::Limits startupLimits();

} // namespace vorlik::app
