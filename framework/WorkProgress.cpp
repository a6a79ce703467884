#include "framework/WorkProgress.h"

namespace vorlik {

std::shared_ptr<WorkProgress> WorkProgress::make() {
    return std::shared_ptr<WorkProgress>(new WorkProgress);
}

} // namespace vorlik
