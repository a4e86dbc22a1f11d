#include "support/HandOverClient.h"

#include <QFile>
#include <QScopeGuard>
#include <QtEndian>

#include <cstddef>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace testing {

QByteArray handOverMessage(const QByteArray &path)
{
    QByteArray message(4, '\0');
    qToBigEndian(static_cast<qint32>(path.size()), message.data());
    return message + path;
}

char *toString(HandOverOutcome outcome)
{
    static const char *const names[] = {"taken", "refused", "dropped", "held", "not connected"};
    return qstrdup(names[static_cast<int>(outcome)]);
}

int connectToHandOverChannel(const QString &channel)
{
    const QByteArray name = QFile::encodeName(channel);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (size_t(name.size()) + 1 > sizeof address.sun_path)
        return -1;
    std::memcpy(address.sun_path + 1, name.constData(), size_t(name.size()));
    const auto size = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + size_t(name.size()));
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket >= 0 && ::connect(socket, reinterpret_cast<const sockaddr *>(&address), size) != 0) {
        ::close(socket);
        return -1;
    }
    return socket;
}

HandOverOutcome sendToHandOverChannel(const QString &channel, const QByteArray &bytes,
                                      bool closeSendingSide)
{
    const int socket = connectToHandOverChannel(channel);
    if (socket < 0)
        return HandOverOutcome::NotConnected;
    const auto closing = qScopeGuard([socket] { ::close(socket); });
    if (!bytes.isEmpty() &&
        ::send(socket, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL) != bytes.size())
        return HandOverOutcome::Dropped;
    if (closeSendingSide)
        ::shutdown(socket, SHUT_WR);
    pollfd answer{socket, POLLIN, 0};
    if (::poll(&answer, 1, 10000) != 1)
        return HandOverOutcome::Held;
    char byte = 0;
    if (::recv(socket, &byte, 1, 0) != 1)
        return HandOverOutcome::Dropped;
    return byte == '\x01' ? HandOverOutcome::Taken : HandOverOutcome::Refused;
}

} // namespace testing
