#include "app/EarlyStart.h"

#include "app/BrowserView.h"
#include "framework/BackgroundWork.h"

#include <QThread>

#if VORLIK_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace vorlik::app {

EarlyStart::EarlyStart(QString homePictureFile, std::function<int()> countRunning, Read readFlag)
    : m_fonts(m_fontsRead.get_future().share()), m_picture(m_pictureRead.get_future().share()),
      m_count(m_counted.get_future().share()), m_flag(m_flagRead.get_future().share()) {
    // Qt takes the first thread that asks who it is for the program's main thread; reading the picture
    // asks, so this thread asks first.
    QThread::currentThread();
    m_thread = std::jthread([this, file = std::move(homePictureFile), count = std::move(countRunning),
                             readFlag = std::move(readFlag)](std::stop_token stop) {
        // First the flag: its helper program starts and reads while this thread does the rest.
        const std::function<QString()> flag = readFlag ? readFlag() : nullptr;
#if VORLIK_HAVE_FONTCONFIG
        // Qt's font database starts with the same call; made here, it finds the configuration read.
        FcInit();
#endif
        m_fontsRead.set_value();
        m_pictureRead.set_value(readStillPicture(file)); // null when there is none
        m_counted.set_value(count ? count() : 1);
        StopTokenScope scope(stop);
        m_flagRead.set_value(flag ? flag() : QString());
    });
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
    return m_flag.get();
}

} // namespace vorlik::app
