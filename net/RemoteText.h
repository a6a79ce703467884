#pragma once

#include "net/Http.h"

#include <QString>

namespace vorlik::net {

// A text of the template server at `base` + `path`, fetched with the routine that the path table
// names: the body up to its first zero byte, decoded from GBK. A failed fetch, and an answer whose
// status is not 2xx (an error page is not content), give the empty text; so does a generator
// template (a path in the template folder) whose bytes are not valid GBK, which would otherwise
// reach the seller's clipboard garbled.
QString remoteText(const QString& base, const QString& path, const Limits& limits = {});

} // namespace vorlik::net
