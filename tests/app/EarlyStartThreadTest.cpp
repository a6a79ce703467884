// Runs without the shared test main: what is checked happens before the program's application object exists.
#include "app/EarlyStart.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QObject>

namespace {

QStringList warnings;

void keepWarning(QtMsgType, const QMessageLogContext&, const QString& message) {
    warnings.append(message);
}

// The early thread makes Qt objects (reading the picture does) while main() has not yet made any: Qt must
// still take main()'s thread for the program's main thread.
TEST(EarlyStart, LeavesTheMainThreadToMain) {
    ASSERT_EQ(QCoreApplication::instance(), nullptr);
    vorlik::app::EarlyStart early(
        QString(), [] { return 1; },
        [] {
            QObject asks; // as starting the flag's helper program does
            return std::function<QString()>();
        });
    early.waitForFonts(); // the object above has been made
    qInstallMessageHandler(keepWarning);
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    qInstallMessageHandler(nullptr);
    EXPECT_EQ(warnings, QStringList());
}

} // namespace
