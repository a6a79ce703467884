#pragma once

#include "framework/Services.h"

#include <memory>

namespace vorlik::app {

// The services the programs hand to every tool: the network-backed ones on the configured addresses.
std::unique_ptr<Services> makeServices();

} // namespace vorlik::app
