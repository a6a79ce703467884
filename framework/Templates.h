#pragma once

#include <QString>

namespace vorlik::templates {

// The in-window template `name` (a file of templates/, GBK, CR LF line ends) as text, with the
// maker's contact number put in for {{CONTACT}}. Templates are built into the program; a missing
// name is a programming error and gives the empty text.
QString load(const QString& name);

} // namespace vorlik::templates
