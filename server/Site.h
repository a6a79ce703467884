#pragma once

#include <QByteArray>
#include <QString>

#include <mutex>
#include <optional>

// What the template server serves, apart from the HTTP plumbing: files under one root folder, and
// the visit counter whose numbers live in the root's data folder.
namespace vorlik::server {

// The folder under the root that holds the server's own state; never served.
inline constexpr char kDataFolder[] = "data";

class Site {
public:
    explicit Site(const QString& root);

    bool valid() const { return !m_root.isEmpty(); }
    const QString& root() const { return m_root; }

    enum class Kind { File, Directory, Refused, Missing };
    struct Lookup {
        Kind kind = Kind::Missing;
        QString file; // canonical path when kind == File
    };
    // `path` is the request path after percent-decoding. Anything that would leave the root (a ".."
    // segment, a backslash, a symbolic link pointing outside) is refused; a folder path ending in
    // "/" means its index.html.
    Lookup lookup(const QByteArray& path) const;

    // Counts one visit for the account `id` and gives the new total; nothing for an id that is not
    // a plain word (it becomes a file name) or when the count cannot be stored.
    std::optional<qint64> countVisit(const QString& id);

    static QByteArray contentTypeOf(const QString& file);

private:
    QString m_root; // canonical
    std::mutex m_counterMutex;
};

} // namespace vorlik::server
