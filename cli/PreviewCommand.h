#pragma once

#include "cli/Cli.h"

namespace vorlik::cli {

// `vorlik-cli preview TOOL …`: the tool's snippet drawn on the preview's shop page, written as PNG.
// The snippet is what `generate` gives for the same arguments, refusals included.
int preview(Invocation& inv);

} // namespace vorlik::cli
