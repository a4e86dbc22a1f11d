#include "app/HandOverChannel.h"

#include "app/HandOver.h"

#include <QFile>
#include <QtEndian>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <poll.h>
#include <unistd.h>

namespace app::handover {

bool isHandOverPath(const QByteArray &path)
{
    return path.startsWith('/') && path.size() <= kLongestPath && !path.contains('\0');
}

QByteArray message(const QByteArray &path)
{
    QByteArray bytes(kLengthSize, '\0');
    qToBigEndian(static_cast<qint32>(path.size()), bytes.data());
    return bytes + path;
}

Reading readMessage(const QByteArray &received)
{
    if (received.size() < kLengthSize)
        return {};
    const qint32 length = qFromBigEndian<qint32>(received.constData());
    if (length <= 0 || length > kLongestPath)
        return {Reading::Kind::Bad, {}};
    if (received.size() < kLengthSize + length)
        return {};
    // One path a connection: more is not what a start sends.
    if (received.size() > kLengthSize + length)
        return {Reading::Kind::Bad, {}};
    const QByteArray path = received.mid(kLengthSize);
    if (!isHandOverPath(path))
        return {Reading::Kind::Bad, {}};
    return {Reading::Kind::Path, path};
}

std::optional<Address> channelAddress()
{
    const QByteArray name = QFile::encodeName(handOverName());
    Address channel;
    channel.address.sun_family = AF_UNIX;
    if (static_cast<size_t>(name.size()) + 1 > sizeof channel.address.sun_path)
        return std::nullopt;
    channel.address.sun_path[0] = '\0';
    std::memcpy(channel.address.sun_path + 1, name.constData(), static_cast<size_t>(name.size()));
    channel.size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 +
                                          static_cast<size_t>(name.size()));
    return channel;
}

const sockaddr *asSocketAddress(const Address &channel)
{
    return reinterpret_cast<const sockaddr *>(&channel.address);
}

void Descriptor::close()
{
    if (descriptor_ >= 0)
        ::close(std::exchange(descriptor_, -1));
}

int newSocket()
{
    return ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
}

bool peerIsThisUser(int descriptor)
{
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (::getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return false;
    return credentials.uid == ::geteuid();
}

bool ready(int descriptor, short events, const QDeadlineTimer &deadline)
{
    for (;;) {
        pollfd watched{descriptor, events, 0};
        const int waited = ::poll(&watched, 1, static_cast<int>(deadline.remainingTime()));
        if (waited > 0)
            return (watched.revents & events) != 0;
        if (waited == 0 || errno != EINTR)
            return false;
    }
}

bool sendAll(int descriptor, const QByteArray &bytes, const QDeadlineTimer &deadline)
{
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        const ssize_t written = ::send(descriptor, bytes.constData() + sent,
                                       static_cast<size_t>(bytes.size() - sent), MSG_NOSIGNAL);
        if (written > 0) {
            sent += written;
        } else if (written < 0 && errno == EINTR) {
            continue;
        } else if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!ready(descriptor, POLLOUT, deadline))
                return false;
        } else {
            return false;
        }
    }
    return true;
}

} // namespace app::handover
