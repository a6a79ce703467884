#pragma once

#include <QObject>

#include <memory>

namespace vorlik {

// How far a piece of background work has come. The work calls report() on its worker thread; a
// receiver on the UI thread gets advanced() queued, in the order reported. Shared by the window that
// shows it and the work that reports to it, so that a window closed while its work winds down leaves
// the work something to report to; whichever lets go last, the object is deleted on its own thread.
class WorkProgress : public QObject {
    Q_OBJECT
public:
    static std::shared_ptr<WorkProgress> make();

    void report(int done, int total) { emit advanced(done, total); }

signals:
    void advanced(int done, int total);

private:
    WorkProgress() = default;
};

} // namespace vorlik
