#pragma once

#include <QString>

#include <functional>

class QObject;

// Opening the web-engine module (app/web), which holds everything that uses QtWebEngine: the main window's
// home page, the live preview and `vorlik-cli preview` draw with it. It is opened once per program, only
// when first asked for, from the program's folder or <libdir>/vorlik.
namespace vorlik::web {

class WebEngineModule;

// Whether views open the engine at all; tests and the command line switch it off and still see what
// the views would have loaded.
void setEngineEnabled(bool enabled);
bool engineEnabled();
// Where the module is looked for besides the program's folder and <libdir>/vorlik (tests, the build tree).
void setModuleFile(const QString& file);
// Opens the module (once per program, on a worker, so that no window waits) and then calls `then` on
// this thread with it, or with nullptr when it could not be opened; at once when it has been opened
// already. Nothing is called once `context` has gone.
void openEngine(QObject* context, std::function<void(WebEngineModule*)> then);
// Opens it now on this thread (the command line, which has no window to keep responsive).
WebEngineModule* openEngineNow(QString* error);

} // namespace vorlik::web
