// The manual pages and the README name the options each program's --help names, no more and no fewer
// (the README: at least those), so a reader who follows the docs meets no surprise.
#include "vorlik/BuildConfig.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>

namespace {

QSet<QString> optionsIn(QString text) {
    text.replace(u"\\-"_qs, u"-"_qs); // roff's hyphens
    QSet<QString> options;
    static const QRegularExpression option(u"(?<![\\w-])--[a-z][a-z-]*[a-z]"_qs);
    for (const QRegularExpressionMatch& m : option.globalMatch(text))
        options.insert(m.captured());
    return options;
}

QString helpOf(const char* program) {
    QProcess p;
    p.start(QString::fromUtf8(program), {u"--help"_qs});
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << program;
    EXPECT_TRUE(p.readAllStandardError().isEmpty()) << program;
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString source(const char* path) {
    QFile file(QStringLiteral(VORLIK_SOURCE_DIR "/") + QString::fromUtf8(path));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path;
    return QString::fromUtf8(file.readAll());
}

// The README's section under `heading`, up to the next heading of the same or a higher level.
QString readmeSection(const QString& heading) {
    const QString readme = source("README.md");
    const qsizetype start = readme.indexOf(u'\n' + heading + u'\n');
    EXPECT_GE(start, 0) << heading.toStdString();
    const QString level = heading.left(heading.indexOf(u' ') + 1);
    qsizetype end = start + 1;
    while ((end = readme.indexOf(u"\n#"_qs, end + 1)) >= 0) {
        const qsizetype space = readme.indexOf(u' ', end + 1);
        if (space - end - 1 <= level.size() - 1)
            break;
    }
    return readme.mid(start, end < 0 ? -1 : end - start);
}

std::string listed(const QSet<QString>& options) {
    QStringList names(options.begin(), options.end());
    names.sort();
    return names.join(u' ').toStdString();
}

TEST(Docs, ManPagesAndReadmeNameTheOptionsOfHelp) {
    struct Program {
        const char* executable;
        const char* manPage;
        QString readmeHeading;
    };
    const Program programs[] = {
        {VORLIK_CLI, "packaging/man/vorlik-cli.1", u"### vorlik-cli"_qs},
        {VORLIK_TEMPLATE_SERVER_EXE, "packaging/man/vorlik-template-server.1", u"### vorlik-template-server"_qs},
        {VORLIK_SIGN_UPDATE_EXE, "packaging/man/vorlik-sign-update.1", u"### Signed updates"_qs},
    };
    for (const Program& p : programs) {
        SCOPED_TRACE(p.manPage);
        const QSet<QString> help = optionsIn(helpOf(p.executable));
        ASSERT_FALSE(help.isEmpty());
        const QSet<QString> man = optionsIn(source(p.manPage));
        EXPECT_EQ(man, help) << "man: " << listed(man) << "\nhelp: " << listed(help);
        const QSet<QString> readme = optionsIn(readmeSection(p.readmeHeading));
        EXPECT_TRUE(readme.contains(help)) << "missing in the README: " << listed(help - readme);
    }
}

TEST(Docs, EveryProgramHasItsReadmeRow) {
    const QString readme = source("README.md");
    for (const char* program : {"vorlik", "vorlik-cli", "vorlik-template-server", "vorlik-sign-update"})
        EXPECT_TRUE(readme.contains(u"\n| `"_qs + QString::fromUtf8(program) + u"` |"_qs)) << program;
}

// The usage a script meets: --help and --version on standard output with 0, an unknown option with the
// usage on standard error and 2.
TEST(Docs, EveryProgramAnswersHelpVersionAndUnknownOptionsAlike) {
    const std::pair<const char*, QString> programs[] = {{VORLIK_CLI, u"vorlik-cli"_qs},
                                                        {VORLIK_TEMPLATE_SERVER_EXE, u"vorlik-template-server"_qs},
                                                        {VORLIK_SIGN_UPDATE_EXE, u"vorlik-sign-update"_qs}};
    for (const auto& [executable, name] : programs) {
        SCOPED_TRACE(name.toStdString());
        auto run = [&](const QString& argument) {
            QProcess p;
            p.start(QString::fromUtf8(executable), {argument});
            EXPECT_TRUE(p.waitForFinished(60000));
            return std::tuple{p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                              QString::fromUtf8(p.readAllStandardError())};
        };
        const auto [versionStatus, version, versionErr] = run(u"--version"_qs);
        EXPECT_EQ(versionStatus, 0);
        EXPECT_EQ(version, name + u' ' + QString::fromUtf8(vorlik::config::kVersion) + u'\n');
        const auto [unknownStatus, unknownOut, unknownErr] = run(u"--frobnicate"_qs);
        EXPECT_EQ(unknownStatus, 2);
        EXPECT_TRUE(unknownOut.isEmpty()) << unknownOut.toStdString();
        EXPECT_TRUE(unknownErr.contains(u"--frobnicate"_qs)) << unknownErr.toStdString();
        EXPECT_TRUE(unknownErr.contains(u"--help"_qs)) << unknownErr.toStdString();
    }
}

} // namespace
