#pragma once

namespace vorlik {

// Screen readers and other assistive clients read and edit our multi-line boxes through offsets they
// choose themselves: "the first 200 characters" of a box that holds 30 is an ordinary request. Qt's own
// interface for QPlainTextEdit hands such offsets to QTextCursor unchecked, which refuses them with a
// warning and answers with the wrong range. Installed once after the application object exists, this
// serves every QPlainTextEdit with offsets bounded to its text.
void useAccessibleTexts();

} // namespace vorlik
