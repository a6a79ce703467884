#include "net/Curl.h"

#include <QLibrary>
#include <QStringList>

namespace vorlik::net::curl {
namespace {

// What stands in for a library that could not be opened: no handle is ever made, so no transfer starts.
CURL* noHandle() {
    return nullptr;
}
CURLcode failed(CURL*, CURLoption, ...) {
    return CURLE_FAILED_INIT;
}
CURLcode failedPerform(CURL*) {
    return CURLE_FAILED_INIT;
}
CURLcode failedInfo(CURL*, CURLINFO, ...) {
    return CURLE_FAILED_INIT;
}
void nothing(CURL*) {}
const char* notOpened(CURLcode) {
    return "libcurl could not be opened";
}
curl_slist* noList(curl_slist* list, const char*) {
    return list;
}
void noListToFree(curl_slist*) {}

constexpr Api kMissing{noHandle, failed, failedPerform, failedInfo, nothing, notOpened, noList, noListToFree};

template <class F> bool resolve(QLibrary& library, const char* name, F* function) {
    *function = reinterpret_cast<F>(library.resolve(name));
    return *function != nullptr;
}

Api open() {
    // The soname the build linked against on Linux; the usual DLL names elsewhere.
    QLibrary library;
    QStringList errors;
    for (const auto& [name, version] : {std::pair{QStringLiteral("curl"), 4}, std::pair{QStringLiteral("libcurl"), -1},
                                        std::pair{QStringLiteral("libcurl-x64"), -1}}) {
        library.setFileNameAndVersion(name, version);
        if (library.load())
            break;
        errors.append(library.errorString());
    }
    Api api{};
    CURLcode (*globalInit)(long) = nullptr;
    if (!library.isLoaded() || !resolve(library, "curl_global_init", &globalInit) ||
        !resolve(library, "curl_easy_init", &api.easy_init) ||
        !resolve(library, "curl_easy_setopt", &api.easy_setopt) ||
        !resolve(library, "curl_easy_perform", &api.easy_perform) ||
        !resolve(library, "curl_easy_getinfo", &api.easy_getinfo) ||
        !resolve(library, "curl_easy_cleanup", &api.easy_cleanup) ||
        !resolve(library, "curl_easy_strerror", &api.easy_strerror) ||
        !resolve(library, "curl_slist_append", &api.slist_append) ||
        !resolve(library, "curl_slist_free_all", &api.slist_free_all)) {
        qWarning("libcurl could not be opened, nothing can be fetched: %s",
                 qPrintable(library.isLoaded() ? library.errorString() : errors.join(QStringLiteral("; "))));
        return kMissing;
    }
    // Once, before any other call: curl_global_init is not thread-safe itself.
    if (globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        qWarning("libcurl could not be initialised, nothing can be fetched");
        return kMissing;
    }
    return api; // the library stays loaded: QLibrary unloads only when asked to
}

} // namespace

const Api& api() {
    static const Api opened = open(); // the first caller opens it, on whichever thread
    return opened;
}

} // namespace vorlik::net::curl
