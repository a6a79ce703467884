#pragma once

// The types and constants of libcurl; no call goes to it directly.
#include <curl/curl.h>

// libcurl, opened the first time a transfer needs it rather than when a program starts: the library and
// the twenty-odd libraries it brings (TLS, Kerberos, LDAP, SSH, ...) take longer to link than a bare
// Qt program takes to run, and most runs of `vorlik-cli` fetch nothing. Every call of this layer goes
// through these functions. Without the library (not installed, a wrong version) every transfer fails
// as a network failure does, and a warning says why once.
namespace vorlik::net::curl {

struct Api {
    CURL* (*easy_init)();
    CURLcode (*easy_setopt)(CURL*, CURLoption, ...);
    CURLcode (*easy_perform)(CURL*);
    CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...);
    void (*easy_cleanup)(CURL*);
    const char* (*easy_strerror)(CURLcode);
    curl_slist* (*slist_append)(curl_slist*, const char*);
    void (*slist_free_all)(curl_slist*);
};

// The library's functions, opened and globally initialised once (from any thread).
const Api& api();

// The calls of this layer, named after curl's own.
inline CURL* easyInit() {
    return api().easy_init();
}
// `value` is what curl takes for the option: a long, a curl_off_t, a pointer or a function pointer.
template <class T> CURLcode setopt(CURL* handle, CURLoption option, T value) {
    return api().easy_setopt(handle, option, value);
}
inline CURLcode perform(CURL* handle) {
    return api().easy_perform(handle);
}
template <class T> CURLcode getinfo(CURL* handle, CURLINFO info, T* value) {
    return api().easy_getinfo(handle, info, value);
}
inline void easyCleanup(CURL* handle) {
    api().easy_cleanup(handle);
}
inline const char* strerror(CURLcode code) {
    return api().easy_strerror(code);
}
inline curl_slist* slistAppend(curl_slist* list, const char* line) {
    return api().slist_append(list, line);
}
inline void slistFreeAll(curl_slist* list) {
    api().slist_free_all(list);
}

} // namespace vorlik::net::curl
