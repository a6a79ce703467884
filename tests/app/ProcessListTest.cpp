#include "platform/ProcessList.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace platform = vorlik::platform;

namespace {

// Copies of a harmless program under a name of our choosing, running until the test ends.
class NamedProcesses {
public:
    explicit NamedProcesses(const QString& name) : m_program(m_dir.filePath(name)) {
        QFile::copy(QStringLiteral("/bin/sleep"), m_program);
        QFile::setPermissions(m_program, QFile::ReadOwner | QFile::ExeOwner);
    }
    ~NamedProcesses() {
        for (auto& p : m_running) {
            p->kill();
            p->waitForFinished();
        }
    }
    bool start() {
        auto p = std::make_unique<QProcess>();
        p->start(m_program, {QStringLiteral("3600")}); // outlives the test however slow; killed at its end
        const bool started = p->waitForStarted();
        m_running.push_back(std::move(p));
        return started;
    }

private:
    QTemporaryDir m_dir;
    QString m_program;
    std::vector<std::unique_ptr<QProcess>> m_running;
};

} // namespace

TEST(ProcessList, CountsProcessesByExecutableFileNameExactly) {
    const QString name = QStringLiteral("vorlik_probe_") + QString::number(QCoreApplication::applicationPid());
    NamedProcesses copies(name);
    EXPECT_EQ(platform::countProcessesNamed(name), 0);
    ASSERT_TRUE(copies.start());
    EXPECT_EQ(platform::countProcessesNamed(name), 1);
    ASSERT_TRUE(copies.start());
    EXPECT_EQ(platform::countProcessesNamed(name), 2);
    // Another name, and the same name in other letters, are other programs.
    EXPECT_EQ(platform::countProcessesNamed(name + u'x'), 0);
    EXPECT_EQ(platform::countProcessesNamed(name.toUpper()), 0);
}

TEST(ProcessList, TheRunningProgramCountsItself) {
    EXPECT_EQ(platform::ownExecutableName(), QStringLiteral("test_shell"));
    EXPECT_GE(platform::countProcessesNamed(platform::ownExecutableName()), 1);
}
