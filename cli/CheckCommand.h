#pragma once

#include "cli/Cli.h"

namespace vorlik::cli {

// `vorlik-cli check [FILE|-] [--json] [--width 950|990|1920]`: the snippet check of a file or of
// standard input. `args` are the words after "check" (--json, --width W among them); results go to
// standard output in the encoding `o` writes.
int check(QStringList args, const Output& o);

} // namespace vorlik::cli
