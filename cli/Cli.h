#pragma once

#include <QByteArray>
#include <QStringList>

#include <functional>

namespace vorlik {
class Services;
}

namespace vorlik::cli {

enum Exit { kOk = 0, kRefused = 1, kUsage = 2 };

// Where the command line's two streams go: the process's standard output and error in the program,
// buffers in tests.
struct Streams {
    std::function<void(const QByteArray&)> out;
    std::function<void(const QByteArray&)> err;
    static Streams standard();
};

// Runs one `vorlik-cli` command line (the arguments after the program name) with the given services.
// Needs a QApplication. While it runs, message boxes and opened addresses go to `streams.err`; the
// desktop seams are restored to the real desktop when it returns.
int run(const QStringList& args, Services& services, const Streams& streams = Streams::standard());

QString usageText();

} // namespace vorlik::cli
