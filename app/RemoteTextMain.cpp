// vorlik-remote-text BASE PATH CONNECT_MS TOTAL_MS: reads one text of the template server at BASE and
// writes it to standard output in UTF-8 (nothing when the read failed), within the two time bounds.
//
// The assistant reads its update flag with it while it starts (app/RemoteTextProcess.h): the network
// library and the twenty-odd libraries it needs then load in a process of their own, where in the
// assistant they would hold up Qt's own start (threads of one process load libraries one at a time).

#include "net/RemoteText.h"

#include <QString>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace {

bool readMilliseconds(const char* text, std::chrono::milliseconds& value) {
    char* end = nullptr;
    const long long ms = std::strtoll(text, &end, 10);
    if (end == text || *end != '\0' || ms <= 0)
        return false;
    value = std::chrono::milliseconds(ms);
    return true;
}

} // namespace

int main(int argc, char* argv[]) {
    vorlik::net::Limits limits;
    if (argc != 5 || !readMilliseconds(argv[3], limits.connect) || !readMilliseconds(argv[4], limits.total)) {
        std::fprintf(stderr, "usage: vorlik-remote-text BASE PATH CONNECT_MS TOTAL_MS\n");
        return 2;
    }
#ifdef _WIN32
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    const QString text =
        vorlik::net::remoteText(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]), limits);
    const QByteArray bytes = text.toUtf8();
    if (std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) != size_t(bytes.size()) ||
        std::fflush(stdout) != 0)
        return 1;
    return 0;
}
