#pragma once

#include <QImage>
#include <QString>

#include <functional>
#include <future>
#include <thread>

namespace vorlik::app {

// What the start-up needs before the main window's first frame that owes nothing to the window system,
// begun first thing in main() on a thread of its own, while Qt starts on the main thread: the update
// flag (read by a helper program, app/RemoteTextProcess.h), the font configuration, the home page's
// saved picture and the number of running copies. Each answer is waited for where it is used, in the
// order the start-up has always used them.
class EarlyStart {
public:
    // Begins a read and returns what waits for its answer; both are called on the early thread.
    using Read = std::function<std::function<QString()>()>;

    // Begins reading the update flag with `readFlag` (none: the flag is not read), reads the font
    // configuration, then `homePictureFile` (as BrowserView would), counts the running copies of this
    // program (this one included) with `countRunning`, and then waits for the flag.
    EarlyStart(QString homePictureFile, std::function<int()> countRunning, Read readFlag = {});
    // A read still running is stopped (the waits honour currentStopToken()) and waited for.
    ~EarlyStart();
    EarlyStart(const EarlyStart&) = delete;
    EarlyStart& operator=(const EarlyStart&) = delete;

    // Returns once the font configuration has been read, so that the first text measured does not read
    // it a second time on this thread.
    void waitForFonts();
    QImage homePicture();
    int runningCopies();
    // Empty when the flag was not read.
    QString versionFlag();

private:
    std::promise<void> m_fontsRead;
    std::promise<QImage> m_pictureRead;
    std::promise<int> m_counted;
    std::promise<QString> m_flagRead;
    std::shared_future<void> m_fonts;
    std::shared_future<QImage> m_picture;
    std::shared_future<int> m_count;
    std::shared_future<QString> m_flag;
    // Last: the thread goes first, while what it uses still exists.
    std::jthread m_thread;
};

} // namespace vorlik::app
