#include "framework/WorkProgress.h"

namespace vorlik {

std::shared_ptr<WorkProgress> WorkProgress::make() {
    // The last owner may be a worker thread: deleteLater hands the deletion to the object's own thread.
    return std::shared_ptr<WorkProgress>(new WorkProgress, [](WorkProgress* progress) { progress->deleteLater(); });
}

} // namespace vorlik
