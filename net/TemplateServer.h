#pragma once

#include <QString>

#include <array>
#include <string_view>

// The texts and pages that the program reads from the template server, and which HTTP routine
// fetches each of them. Paths are appended to the server's base address ("http://host:port").
namespace vorlik::net {

enum class Routine {
    HttpGet,
    HttpRequest,
};

namespace paths {
inline constexpr char kVersionFlag[] = "/ruanjian/banben1.txt";          // non-empty: a new version exists
inline constexpr char kAdvertSwitch[] = "/ruanjian/rightdown.txt";       // non-empty: show the corner advert
inline constexpr char kCarouselAddress[] = "/ruanjian/shoujiao_url.txt"; // the carousel page address in 【】
inline constexpr char kUpdateNotes[] = "/ruanjian/gengxinneirong.txt";   // the update notes in 【】
inline constexpr char kDownloadAddress[] = "/ruanjian/xiazai_url.txt";   // the whole text: the update's address
// The update file's SHA-256 as 64 hex digits (blanks around it ignored); empty while none is published.
inline constexpr char kDownloadSha256[] = "/ruanjian/xiazai_sha256.txt";
// The update file's Ed25519 signature in base64, made with vorlik-sign-update.
inline constexpr char kDownloadSignature[] = "/ruanjian/xiazai.sig";
// The home carousel page; for the advert it also carries ~picture address~ and @page address@.
inline constexpr char kCarouselPage[] = "/ruanjian/1.9/lunbo_shoujiao/";
inline constexpr char kAnnouncementPage[] = "/ruanjian/1.9/gonggao.html";
// Generator templates live here, one file name per template ("lunbo2_fangxing.txt").
inline constexpr char kTemplateFolder[] = "/ruanjian/1.9/";
} // namespace paths

// The paths that go through httpRequest; every other path (the templates included) uses httpGet.
inline constexpr std::array<std::string_view, 3> kHttpRequestPaths = {
    paths::kAdvertSwitch,
    paths::kCarouselAddress,
    paths::kCarouselPage,
};

inline Routine routineFor(const QString& path) {
    for (const std::string_view requestPath : kHttpRequestPaths) {
        if (path == QLatin1String(requestPath.data(), qsizetype(requestPath.size())))
            return Routine::HttpRequest;
    }
    return Routine::HttpGet;
}

// A template's path from its file name.
inline QString templatePath(const QString& fileName) {
    return QLatin1String(paths::kTemplateFolder) + fileName;
}

} // namespace vorlik::net
