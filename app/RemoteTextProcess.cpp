#include "app/RemoteTextProcess.h"

#include "framework/BackgroundWork.h"
#include "platform/Paths.h"
#include "platform/ProcessList.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>

#include <memory>

namespace vorlik::app {
namespace {

#ifdef Q_OS_WIN
constexpr char kHelperName[] = "vorlik-remote-text.exe";
#else
constexpr char kHelperName[] = "vorlik-remote-text";
#endif

// How often a wait looks at its stop token.
constexpr int kStopCheckMs = 50;
// The helper keeps to the read's bounds itself; beyond them by this much, it is taken to hang.
constexpr std::chrono::milliseconds kHelperGrace{2000};

} // namespace

QString remoteTextHelper() {
    const QString exe = platform::ownExecutablePath();
    if (exe.isEmpty())
        return {}; // not the current folder's, whatever lies there
    const QString exeDir = QFileInfo(exe).absolutePath();
    for (const QString& file : platform::privateFileCandidates(exeDir, QLatin1String(kHelperName))) {
        if (QFileInfo(file).isExecutable())
            return file;
    }
    return {};
}

std::function<QString()> beginRemoteTextRead(const QString& helper, const QString& base, const QString& path,
                                             const net::Limits& limits, std::function<QString()> inProcess) {
    if (helper.isEmpty())
        return inProcess;
    auto process = std::make_shared<QProcess>();
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel); // its warnings, as if they were ours
    process->start(helper, {base, path, QString::number(limits.connect.count()), QString::number(limits.total.count())},
                   QIODevice::ReadOnly);
    return [process, deadline = QDeadlineTimer(limits.total + kHelperGrace), inProcess = std::move(inProcess)] {
        const std::stop_token stop = currentStopToken();
        while (process->state() != QProcess::NotRunning && !process->waitForFinished(kStopCheckMs)) {
            if (stop.stop_requested() || deadline.hasExpired()) {
                process->kill();
                process->waitForFinished();
                return QString();
            }
        }
        // (A wait that ran out of its slice leaves its own error behind: only these two count.)
        const bool answered = process->error() != QProcess::FailedToStart &&
                              process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
        return answered ? QString::fromUtf8(process->readAllStandardOutput()) : inProcess();
    };
}

} // namespace vorlik::app
