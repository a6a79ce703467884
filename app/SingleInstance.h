#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

namespace vorlik::app {

// One copy of the program per user. The running copy listens on a local socket (reachable by the
// same user only); a second start asks it to bring its main window to the front, then ends itself.
// This way a window hidden on a desktop without a status area is never lost for good.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    // `name`: the socket's name; the default is the same for every start by this user.
    explicit SingleInstance(QString name = defaultName(), QObject* parent = nullptr);
    ~SingleInstance() override;

    static QString defaultName();

    // Asks a copy that listens under `name` to show its main window; true when one took the request.
    static bool wakeRunningCopy(const QString& name = defaultName(), int timeoutMs = 1000);

    // Starts listening. A socket left behind by a copy that did not end cleanly is taken over; one
    // that a live copy holds is not. False when another copy listens or listening failed.
    bool listen();

signals:
    // Another start asked for the main window.
    void showRequested();

private:
    void serve();

    QString m_name;
    QLocalServer* m_server = nullptr;
};

} // namespace vorlik::app
