#pragma once

#include "cli/Cli.h"

#include <QString>

namespace vorlik {
struct Outcome;
class ToolWindow;
} // namespace vorlik

namespace vorlik::cli {

// `vorlik-cli history [--json] [--tool TOOL] [--limit N]` and `vorlik-cli history show ID [--json]`.
int historyCommand(Invocation& inv);
// `vorlik-cli restore [FILE|-] [--json]`: the tool and the values that generate the snippet again.
int restoreCommand(Invocation& inv);

// `generate … --remember`: keeps what a generation copied in the snippet history, as the window does.
// Returns a problem to report (the snippet is printed whatever happens to the history).
QString remember(const QString& tool, const ToolWindow& window, const Outcome& outcome, const QString& button);

} // namespace vorlik::cli
