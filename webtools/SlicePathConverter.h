#pragma once

#include "framework/FormState.h"
#include "framework/Outcome.h"

namespace vorlik::webtools {

// Turns the relative "images/…" addresses a slicing tool writes into local file addresses, so that
// the marketplace's desktop listing tool finds the slice files on disk and uploads them itself. The
// box keeps the text as pasted; only the clipboard gets the result.
class SlicePathConverter {
public:
    static inline const QString kBox = QStringLiteral("一键源切片代码编辑框4");
    static inline const QString kOnDesktop = QStringLiteral("切片在桌面目录单选框1");
    static inline const QString kInProgramDir = QStringLiteral("运行目录单选框1");

    Outcome generate(const FormState& form) const;

    // "FILE:///" + the folder + the separator + "images" + the separator, with the platform's
    // separator: FILE:///home/u/Desktop/images/ here, FILE:///C:\Users\u\Desktop\images\ on Windows.
    static QString prefix(const QString& folder);

    // Every "images/" that begins an address gets the prefix. One inside a longer path, such as the
    // prefix of an address converted before, is left alone, so converting twice never doubles it.
    static QString convert(const QString& code, const QString& prefix);
};

} // namespace vorlik::webtools
