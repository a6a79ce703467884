#pragma once

#include "net/Http.h"

#include <QString>

#include <functional>

namespace vorlik::app {

// The helper program that reads one text of the template server (RemoteTextMain.cpp), beside this
// program or in its private folder; empty when it is in neither place.
QString remoteTextHelper();

// Begins reading the text at `base` + `path` within `limits` in the helper program `helper`, and returns
// what waits for the text, to be called on the same thread (the helper is a child of this one). The read
// then costs this process no library loading. The wait gives the empty text when currentStopToken() asks
// it to stop or the helper outlives its bounds (it is ended then); a helper that cannot be run, or that
// ends without an answer (a crash), leaves the read to `inProcess`.
std::function<QString()> beginRemoteTextRead(const QString& helper, const QString& base, const QString& path,
                                             const net::Limits& limits, std::function<QString()> inProcess);

} // namespace vorlik::app
