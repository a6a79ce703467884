/*
 * Delivers one fixed link attribute with a success message, whatever the form holds.
 */
#include "generators/video/BackToTop.h"

namespace vorlik::video {

Outcome BackToTop::generate(const FormState&) const {
    return Outcome::deliver(kLinkAttribute, QStringLiteral("获取返回顶部链接成功！快CTRL+V粘贴到链接的地方！"));
}

} // namespace vorlik::video
