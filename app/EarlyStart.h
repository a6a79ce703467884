#pragma once

#include <QImage>
#include <QString>

#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

namespace vorlik::app {

// What the start-up needs before the main window's first frame that owes nothing to the window system,
// begun first thing in main() on a thread of its own. Qt's own start (the platform plugin, the display
// connection) keeps one core busy for about as long as this takes on the other, so by the time the
// window is built the network library is open, the font configuration read, the home page's saved
// picture decoded, the running copies counted and the update flag fetched, or nearly so. Each answer is
// waited for where it is used, in the order the start-up has always used them.
class EarlyStart {
public:
    // Starts opening the network library with `openNetwork`, then reads the font configuration, then
    // `homePictureFile` (as BrowserView would), then counts the running copies of this program (this one
    // included) with `countRunning`.
    EarlyStart(std::function<void()> openNetwork, QString homePictureFile, std::function<int()> countRunning);
    // A read still running is stopped (the network calls honour currentStopToken()) and waited for.
    ~EarlyStart();
    EarlyStart(const EarlyStart&) = delete;
    EarlyStart& operator=(const EarlyStart&) = delete;

    // Reads the update flag with `read` once the rest is done, on the same thread. Called once Qt has
    // started: the network library and the twenty-odd libraries it needs would otherwise be opened
    // under the same lock as Qt's platform plugin and its own, and hold them up.
    void readVersionFlag(std::function<QString()> read);

    // Returns once the font configuration has been read, so that the first text measured does not read
    // it a second time on this thread.
    void waitForFonts();
    QImage homePicture();
    int runningCopies();
    // Waits for what readVersionFlag started; empty when it was not called.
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
    std::mutex m_mutex;
    std::condition_variable_any m_asked;
    std::function<QString()> m_readFlag; // handed over by readVersionFlag
    bool m_flagAsked = false;
    // Last: the thread goes first, while what it uses still exists.
    std::jthread m_thread;
};

} // namespace vorlik::app
