#pragma once

#include <QImage>
#include <QObject>
#include <QString>

#include <functional>
#include <stop_token>

namespace vorlik {

class Services;

// Loads a picture from an address off the UI thread, for previews that follow what the seller types:
// the newest address wins, an answer to an older address never replaces a newer picture, and a load
// that a newer address supersedes is cancelled so that it does not hold a worker thread.
class PictureLoader : public QObject {
    Q_OBJECT
public:
    enum class State { Empty, Loading, Loaded, Failed };

    // Fetches a picture's bytes on a worker thread; empty bytes mean the fetch failed.
    using Fetch = std::function<QByteArray(const QString& address)>;

    // Fetches with the general request routine of `services`, as the marketplace pictures need.
    explicit PictureLoader(Services& services, QObject* parent = nullptr);
    explicit PictureLoader(Fetch fetch, QObject* parent = nullptr);
    ~PictureLoader() override;

    // Starts loading `address`, cancelling the load before it. An empty address shows nothing.
    void load(const QString& address);

    State state() const { return m_state; }
    QString address() const { return m_address; }
    QImage picture() const { return m_picture; }

signals:
    // Emitted on every change of state; picture() holds the picture when it is Loaded.
    void stateChanged(vorlik::PictureLoader::State state);

private:
    void finish(quint64 ticket, const QImage& picture);
    void setState(State state);

    Fetch m_fetch;
    quint64 m_ticket = 0;
    std::stop_source m_running;
    State m_state = State::Empty;
    QString m_address;
    QImage m_picture;
};

} // namespace vorlik
