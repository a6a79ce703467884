#include "app/EarlyStart.h"

#include "app/BrowserView.h"
#include "framework/BackgroundWork.h"

#include <QThread>

#if VORLIK_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace vorlik::app {

EarlyStart::EarlyStart(std::function<void()> openNetwork, QString homePictureFile, std::function<int()> countRunning)
    : m_fonts(m_fontsRead.get_future().share()), m_picture(m_pictureRead.get_future().share()),
      m_count(m_counted.get_future().share()), m_flag(m_flagRead.get_future().share()) {
    // Qt takes the first thread that asks who it is for the program's main thread; reading the picture
    // asks, so this thread asks first.
    QThread::currentThread();
    m_thread = std::jthread([this, openNetwork = std::move(openNetwork), file = std::move(homePictureFile),
                             count = std::move(countRunning)](std::stop_token stop) {
        // First the network library: opening it (twenty-odd libraries) holds the dynamic loader's lock,
        // which Qt's start waits for less than the window's construction would (its accessibility bridge
        // starts a thread and opens plugins).
        if (openNetwork)
            openNetwork();
#if VORLIK_HAVE_FONTCONFIG
        // Qt's font database starts with the same call; made here, it finds the configuration read.
        FcInit();
#endif
        m_fontsRead.set_value();
        m_pictureRead.set_value(readStillPicture(file)); // null when there is none
        m_counted.set_value(count ? count() : 1);

        std::function<QString()> read;
        {
            std::unique_lock lock(m_mutex);
            if (!m_asked.wait(lock, stop, [this] { return bool(m_readFlag); }))
                return; // the program ends without having asked
            read = std::move(m_readFlag);
        }
        StopTokenScope scope(stop);
        m_flagRead.set_value(read());
    });
}

void EarlyStart::readVersionFlag(std::function<QString()> read) {
    if (m_flagAsked || !read)
        return;
    m_flagAsked = true;
    {
        std::lock_guard lock(m_mutex);
        m_readFlag = std::move(read);
    }
    m_asked.notify_one();
}

EarlyStart::~EarlyStart() = default;

void EarlyStart::waitForFonts() {
    m_fonts.wait();
}

QImage EarlyStart::homePicture() {
    return m_picture.get();
}

int EarlyStart::runningCopies() {
    return m_count.get();
}

QString EarlyStart::versionFlag() {
    return m_flagAsked ? m_flag.get() : QString();
}

} // namespace vorlik::app
