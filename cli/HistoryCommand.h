#pragma once

#include "cli/Command.h"

#include <QJsonArray>

namespace vorlik {
class FormState;
struct Outcome;
namespace history {
struct Value;
}
} // namespace vorlik

namespace vorlik::cli {

// `generate … --remember`: keeps what a generation copied in the snippet history, as the window does.
// Returns a problem to report (the snippet is printed whatever happens to the history).
QString remember(const QString& tool, const FormState& form, const QString& button, const Outcome& outcome);

// A history entry's values as `history show --json` and `restore --json` print them.
QJsonArray valuesJson(const QList<history::Value>& values);

} // namespace vorlik::cli
