#pragma once

#include "framework/FormState.h"
#include "framework/Outcome.h"

#include <QStringList>

namespace vorlik::webtools {

// Moves the online picture addresses of the picture-storage code into the slice HTML: the n-th
// picture of the slices gets the n-th picture of the storage, so the layout stays and the pictures
// come from the storage. The result goes into the lower box and to the clipboard.
class SliceImageSwap {
public:
    static inline const QString kSlices = QStringLiteral("源切片代码内容编辑框1");
    static inline const QString kStorage = QStringLiteral("图片空间代码编辑框2");

    Outcome generate(const FormState& form) const;

    // The non-empty values of src="…" (lower-case attribute, double quotes), in order. An empty value
    // is a spacer, not a picture: counting it would move every later slice onto the wrong picture.
    static QStringList addresses(const QString& code);

    // Every whole quoted value "from[k]" of `code` becomes "to[k]" in one pass, so an address is never
    // replaced inside a longer one, nor replaced again after an earlier pair put it there.
    static QString swap(const QString& code, const QStringList& from, const QStringList& to);
};

} // namespace vorlik::webtools
