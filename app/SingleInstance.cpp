#include "app/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>

namespace vorlik::app {
namespace {

constexpr char kShowRequest[] = "show\n";

} // namespace

SingleInstance::SingleInstance(QString name, QObject* parent) : QObject(parent), m_name(std::move(name)) {}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::defaultName() {
    // One name per user account: the home folder tells accounts apart on every desktop system.
    const QByteArray home = QDir::homePath().toUtf8();
    return QStringLiteral("vorlik-assistant-") +
           QString::fromLatin1(QCryptographicHash::hash(home, QCryptographicHash::Sha256).toHex().left(16));
}

bool SingleInstance::wakeRunningCopy(const QString& name, int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(kShowRequest);
    const bool sent = socket.waitForBytesWritten(timeoutMs);
    socket.disconnectFromServer();
    return sent;
}

bool SingleInstance::listen() {
    if (m_server)
        return m_server->isListening();
    // Listening would replace the socket of a live copy (Qt moves a fresh socket over the name), so
    // a copy that still answers keeps it.
    {
        QLocalSocket probe;
        probe.connectToServer(m_name);
        if (probe.waitForConnected(200))
            return false;
    }
    QLocalServer::removeServer(m_name); // left behind by a copy that was killed, if any
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::serve);
    return m_server->listen(m_name);
}

void SingleInstance::serve() {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // Only the one request is understood; anything else is ignored.
            while (socket->canReadLine()) {
                if (socket->readLine(64) == kShowRequest)
                    emit showRequested();
            }
            if (socket->bytesAvailable() > 64)
                socket->abort();
        });
    }
}

} // namespace vorlik::app
