#pragma once

#include <QString>
#include <QUrl>

namespace vorlik::preview {

// The page the live preview and `vorlik-cli preview` draw: the code preview's shop page with `snippet` in
// its custom content area, the column `columnWidth` wide, and our widget script (widgets.js), which plays
// the shop's widget kinds (carousel, slide, tabs, pop-up, countdown) from the snippet's own settings. The
// page's security policy lets only that script run: the seller's own <script> elements and inline
// handlers are not run, as the shop editor drops them too. A refresh (<meta http-equiv="refresh">) is
// left out.
QString previewDocument(const QString& snippet, int columnWidth);
QString withoutRefresh(QString snippet);

// The address the document is shown under: snippets' addresses without a scheme ("//img...") load over
// https, as on the shop page. A host that needs no look-up: drawing a snippet asks no name server.
QUrl previewBaseUrl();

// The width of a view that shows a column `columnWidth` wide with the page's margins (a full-screen
// page is the screen's width).
int viewWidthFor(int columnWidth);

} // namespace vorlik::preview
