// The signing tool that ships with the server, run as the maker runs it, against the program's own check.
#include "net/UpdateSignature.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

struct ToolRun {
    int exitCode = -1;
    QByteArray out;
};

ToolRun signTool(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral(VORLIK_SIGN_UPDATE_PROGRAM), arguments);
    if (!process.waitForFinished(30000))
        return {};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAllStandardOutput()};
}

void write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(SignUpdate, KeygenSignVerifyAsTheProgramChecks) {
    QTemporaryDir dir;
    const QString key = dir.filePath(QStringLiteral("update.key"));
    const QString file = dir.filePath(QStringLiteral("new.exe"));
    const QString signature = dir.filePath(QStringLiteral("xiazai.sig"));
    write(file, QByteArray(100000, 'p'));

    const ToolRun made = signTool({QStringLiteral("keygen"), key});
    ASSERT_EQ(made.exitCode, 0);
    const QByteArray publicKey = made.out.trimmed();
    EXPECT_TRUE(vorlik::net::signing::isPublicKey(publicKey));
    EXPECT_EQ(QFile(key).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
    // An existing key is never replaced.
    const QByteArray secret = read(key);
    EXPECT_EQ(signTool({QStringLiteral("keygen"), key}).exitCode, 1);
    EXPECT_EQ(read(key), secret);

    ASSERT_EQ(signTool({QStringLiteral("sign"), key, file, signature}).exitCode, 0);
    EXPECT_TRUE(vorlik::net::signing::verify(read(file), read(signature), publicKey));
    EXPECT_EQ(signTool({QStringLiteral("verify"), QString::fromLatin1(publicKey), file, signature}).exitCode, 0);
    // Printed to standard output when no signature file is named: the same signature.
    EXPECT_EQ(signTool({QStringLiteral("sign"), key, file}).out.trimmed(), read(signature).trimmed());

    // One byte changed: neither the tool nor the program accepts it.
    write(file, QByteArray(99999, 'p') + 'q');
    EXPECT_FALSE(vorlik::net::signing::verify(read(file), read(signature), publicKey));
    EXPECT_EQ(signTool({QStringLiteral("verify"), QString::fromLatin1(publicKey), file, signature}).exitCode, 1);

    EXPECT_EQ(signTool({QStringLiteral("sign"), file, file}).exitCode, 1); // no key in that file
    EXPECT_EQ(signTool({}).exitCode, 2);
}

} // namespace
