#pragma once

#include "history/Restore.h"

#include <QList>
#include <QString>

#include <utility>

namespace vorlik {
class Services;
}

namespace vorlik::history {

// The patterns of every tool of the tool table, made by running each tool's main action on its own
// form (its templates come through `services`, the remote ones too). Tools whose snippet does not
// give the typed values back are listed in `notRestorable` with the reason.
Restorer restorerForTools(Services& services, QList<std::pair<QString, QString>>* notRestorable = nullptr);

} // namespace vorlik::history
