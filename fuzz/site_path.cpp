// The template server's path resolution: however a request path is spelled (percent escapes, doubled
// slashes, dots), nothing outside the root and nothing in the data folder is ever served.
#include "fuzz/Check.h"
#include "server/Site.h"

#include <httplib.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace vorlik;

namespace {

void put(const QString& name, const QByteArray& bytes) {
    QDir().mkpath(name.section(u'/', 0, -2));
    QFile file(name);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

// outside/secret.txt, root/data/count_1.txt (both "SECRET"), pages under root, and links that
// point out of the root and into the data folder.
struct Fixture {
    Fixture() {
        const QString root = dir.filePath(QStringLiteral("root"));
        put(dir.filePath(QStringLiteral("secret.txt")), "SECRET");
        put(root + QStringLiteral("/data/count_1.txt"), "SECRET");
        put(root + QStringLiteral("/index.html"), "page");
        put(root + QStringLiteral("/ruanjian/1.9/a.txt"), "page");
        put(root + QStringLiteral("/ruanjian/index.html"), "page");
        QFile::link(dir.filePath(QStringLiteral("secret.txt")), root + QStringLiteral("/escape.txt"));
        QFile::link(dir.path(), root + QStringLiteral("/up"));
        QFile::link(root + QStringLiteral("/data"), root + QStringLiteral("/ruanjian/d"));
        QFile::link(root + QStringLiteral("/ruanjian/1.9/a.txt"), root + QStringLiteral("/alias.txt"));
        site = std::make_unique<server::Site>(root);
    }
    QTemporaryDir dir;
    std::unique_ptr<server::Site> site;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Fixture fixture;
    const server::Site& site = *fixture.site;
    FUZZ_CHECK(site.valid(), fixture.dir.path());
    // As the server gets it: the target's path, percent escapes decoded once.
    const std::string raw(reinterpret_cast<const char*>(data), size);
    const std::string decoded = httplib::detail::decode_url(raw.substr(0, raw.find('?')), false);
    const QByteArray path = QByteArray::fromStdString(decoded);
    const server::Site::Lookup found = site.lookup(path);
    if (found.kind != server::Site::Kind::File)
        return 0;
    const QString dataFolder = site.root() + u'/' + QLatin1String(server::kDataFolder);
    FUZZ_CHECK(found.file.startsWith(site.root() + u'/'), found.file);
    FUZZ_CHECK(!found.file.startsWith(dataFolder + u'/'), found.file);
    QFile file(found.file);
    FUZZ_CHECK(file.open(QIODevice::ReadOnly) && file.readAll() == "page", QString::fromUtf8(path));
    return 0;
}
