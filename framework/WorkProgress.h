#pragma once

#include <QObject>

#include <memory>

namespace vorlik {

// How far a piece of background work has come. The work calls report() on its worker thread; a
// receiver on the UI thread gets advanced() queued, in the order reported. Shared by the window that
// shows it and the work that reports to it, so that a window closed while its work winds down leaves
// the work something to report to. Whichever lets go last deletes it, on whichever thread that is: it only
// sends, it never receives an event, so nothing is pending for it (a deletion left to the UI thread's
// event loop was lost when the work let go after that loop had ended).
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
