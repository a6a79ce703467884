#pragma once

#include "framework/FormState.h"
#include "framework/Outcome.h"

namespace vorlik::preview {

// Shows a snippet on a shop home page: the code goes into the page's custom content area and the page
// is written, as GBK, to a file in the program's folder for the browser to open.
class CodePreview {
public:
    static inline const QString kBox = QStringLiteral("预览效果内容编辑框1");
    static inline const QString kPlaceholder = QStringLiteral("预览的内容放这里");
    static inline const QString kFileName = QStringLiteral("Vorlik代码生成器_效果预览.html");

    // `page`: the page the code goes into; the bundled shop page by default.
    explicit CodePreview(QString page = bundledPage());

    static QString bundledPage();
    // `page` with `code` in its custom content area and its centred column `columnWidth` wide (the
    // bundled page's column is 950, Taobao's; Tmall's is 990, a full-screen view 1920). One replacement
    // pass: the placeholder word inside the seller's own code is not replaced again.
    static QString framed(QString page, const QString& code, int columnWidth = 950);
    static QString filePath(); // in the program's folder

    // Writes the page with the box's code and delivers the file's address as the link to open.
    // A file that cannot be written is said, never passed over.
    Outcome generate(const FormState& form) const;

    // The refusal shown when the browser could not be started on the written file.
    static Outcome openFailed(const QString& path);

    // Deletes the preview file; true when none is left.
    static bool removeFile();

private:
    QString m_page;
};

} // namespace vorlik::preview
