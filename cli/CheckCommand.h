#pragma once

#include "cli/Cli.h"

namespace vorlik::cli {

// `vorlik-cli check [FILE|-] [--json] [--width 950|990|1920]`: the snippet check of a file or of
// standard input. `args` are the arguments after "check"; `gbk` writes GBK instead of UTF-8.
int check(QStringList args, const Streams& streams, bool gbk);

// The lines of the usage text that describe `check`.
QString checkUsage();

} // namespace vorlik::cli
