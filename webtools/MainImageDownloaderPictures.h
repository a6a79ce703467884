#pragma once

#include "webtools/MainImageDownloader.h"

namespace vorlik::webtools {

// The downloader's picture reader on Qt's image plugins: an answer is a picture when it decodes as one.
// JPEG, PNG, GIF and BMP are written as they came; WebP (with the image-formats plugins installed) and
// any other decodable format become JPEG when asked, and keep their own bytes otherwise. AVIF, which no
// plugin of Debian 12 reads, is known by its header and kept as it came.
std::optional<MainImageDownloader::Picture> decodedPicture(const QByteArray& body, bool toJpeg);

} // namespace vorlik::webtools
