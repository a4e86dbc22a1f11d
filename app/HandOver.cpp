#include "app/HandOver.h"

#include <QCryptographicHash>
#include <QLocalSocket>
#include <QPointer>
#include <QtEndian>

#include <sys/socket.h>
#include <unistd.h>

namespace app {

namespace {

// A path and its length; anything longer is not a path.
constexpr qint32 kLongestMessage = 64 * 1024;
constexpr int kConnectMs = 1000;
constexpr int kAnswerMs = 5000;
constexpr char kTaken = '\x01';

bool peerIsThisUser(qintptr descriptor)
{
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (::getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials,
                     &size) != 0)
        return false;
    return credentials.uid == ::geteuid();
}

QByteArray message(const QString &path)
{
    const QByteArray utf8 = path.toUtf8();
    QByteArray bytes(4, '\0');
    qToBigEndian(static_cast<qint32>(utf8.size()), bytes.data());
    return bytes + utf8;
}

// Reads what a connection sent so far; the path once it is all there.
class Reception final : public QObject {
public:
    Reception(QLocalSocket *socket, HandOverServer *server) : QObject(socket), socket_(socket)
    {
        connect(socket, &QLocalSocket::readyRead, this, [this, server] { read(server); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    }

private:
    void read(HandOverServer *server)
    {
        received_ += socket_->readAll();
        if (received_.size() < 4)
            return;
        const qint32 length = qFromBigEndian<qint32>(received_.constData());
        if (length <= 0 || length > kLongestMessage) {
            socket_->abort();
            return;
        }
        if (received_.size() < 4 + length)
            return;
        const QString path = QString::fromUtf8(received_.mid(4, length));
        socket_->write(&kTaken, 1);
        socket_->flush();
        socket_->disconnectFromServer();
        Q_EMIT server->fileHandedOver(path);
    }

    QLocalSocket *socket_;
    QByteArray received_;
};

} // namespace

QString handOverName()
{
    // The display tells apart the desktops one user may have at once.
    QByteArray display = qgetenv("WAYLAND_DISPLAY") + '|' + qgetenv("DISPLAY");
    const QByteArray digest =
        QCryptographicHash::hash(display, QCryptographicHash::Sha256).toHex().left(16);
    return QStringLiteral("quvera-%1-%2").arg(::geteuid()).arg(QString::fromLatin1(digest));
}

bool handOverToRunningCopy(const QString &path)
{
    QLocalSocket socket;
    socket.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
    socket.connectToServer(handOverName());
    if (!socket.waitForConnected(kConnectMs))
        return false;
    // Another user may have taken the name: the path is not for them.
    if (!peerIsThisUser(socket.socketDescriptor()))
        return false;
    socket.write(message(path));
    if (!socket.waitForBytesWritten(kAnswerMs))
        return false;
    while (socket.bytesAvailable() < 1) {
        if (!socket.waitForReadyRead(kAnswerMs))
            return false;
    }
    char answer = 0;
    return socket.read(&answer, 1) == 1 && answer == kTaken;
}

HandOverServer::HandOverServer(QObject *parent) : QObject(parent)
{
    server_.setSocketOptions(QLocalServer::AbstractNamespaceOption);
    connect(&server_, &QLocalServer::newConnection, this, &HandOverServer::takeConnection);
}

bool HandOverServer::listen()
{
    return server_.listen(handOverName());
}

void HandOverServer::takeConnection()
{
    while (QLocalSocket *socket = server_.nextPendingConnection()) {
        if (!peerIsThisUser(socket->socketDescriptor())) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        new Reception(socket, this);
    }
}

} // namespace app
