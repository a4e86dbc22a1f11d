#include "app/HandOver.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QFile>
#include <QSocketNotifier>
#include <QtEndian>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>

namespace app {

namespace {

// A path and its length; anything longer is not a path.
constexpr qint32 kLongestMessage = 64 * 1024;
constexpr int kConnectMs = 1000;
constexpr int kAnswerMs = 5000;
constexpr char kTaken = '\x01';

// The channel's address: its name in the abstract namespace, exactly as long
// as the name (as Qt's local sockets name it too).
struct Address {
    sockaddr_un address{};
    socklen_t size = 0;
};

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

// A socket's descriptor, closed with it.
class Descriptor {
public:
    explicit Descriptor(int descriptor) : descriptor_(descriptor) {}
    ~Descriptor()
    {
        if (descriptor_ >= 0)
            ::close(descriptor_);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return descriptor_; }
    int release() { return std::exchange(descriptor_, -1); }

private:
    int descriptor_;
};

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

// Whether `descriptor` became ready for `events` before `deadline`.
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

QByteArray message(const QString &path)
{
    const QByteArray utf8 = path.toUtf8();
    QByteArray bytes(4, '\0');
    qToBigEndian(static_cast<qint32>(utf8.size()), bytes.data());
    return bytes + utf8;
}

// One connection to the running copy: reads what it sent so far, and once
// the path is all there, answers, closes and hands the path on.
class Reception final : public QObject {
public:
    Reception(int descriptor, HandOverServer *server)
        : QObject(server), descriptor_(descriptor),
          notifier_(new QSocketNotifier(descriptor, QSocketNotifier::Read, this))
    {
        connect(notifier_, &QSocketNotifier::activated, this, [this, server] { read(server); });
    }

private:
    void read(HandOverServer *server)
    {
        char buffer[4096];
        for (;;) {
            const ssize_t got = ::recv(descriptor_.get(), buffer, sizeof buffer, 0);
            if (got > 0) {
                received_.append(buffer, got);
                if (received_.size() > 4 + kLongestMessage)
                    return end();
                continue;
            }
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                break;
            return end(); // the other end went, or the connection failed
        }
        if (received_.size() < 4)
            return;
        const qint32 length = qFromBigEndian<qint32>(received_.constData());
        if (length <= 0 || length > kLongestMessage)
            return end();
        if (received_.size() < 4 + length)
            return;
        const QString path = QString::fromUtf8(received_.mid(4, length));
        // One byte into a fresh connection's empty buffer: it always fits.
        (void)!::send(descriptor_.get(), &kTaken, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
        end();
        Q_EMIT server->fileHandedOver(path);
    }

    void end()
    {
        notifier_->setEnabled(false);
        deleteLater();
    }

    Descriptor descriptor_;
    QSocketNotifier *notifier_;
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
    const std::optional<Address> channel = channelAddress();
    if (!channel)
        return false;
    const Descriptor socket(newSocket());
    if (socket.get() < 0)
        return false;
    const QDeadlineTimer connecting(kConnectMs);
    if (::connect(socket.get(), asSocketAddress(*channel), channel->size) != 0) {
        if (errno != EINPROGRESS && errno != EAGAIN && errno != EINTR)
            return false; // nobody listens
        int failure = 0;
        socklen_t size = sizeof failure;
        if (!ready(socket.get(), POLLOUT, connecting) ||
            ::getsockopt(socket.get(), SOL_SOCKET, SO_ERROR, &failure, &size) != 0 || failure != 0)
            return false;
    }
    // Another user may have taken the name: the path is not for them.
    if (!peerIsThisUser(socket.get()))
        return false;
    const QDeadlineTimer answering(kAnswerMs);
    if (!sendAll(socket.get(), message(path), answering))
        return false;
    for (;;) {
        if (!ready(socket.get(), POLLIN, answering))
            return false;
        char answer = 0;
        const ssize_t got = ::recv(socket.get(), &answer, 1, 0);
        if (got == 1)
            return answer == kTaken;
        if (got == 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK))
            return false;
    }
}

HandOverServer::HandOverServer(QObject *parent) : QObject(parent)
{
}

HandOverServer::~HandOverServer()
{
    delete notifier_;
    if (listening_ >= 0)
        ::close(listening_);
}

bool HandOverServer::listen()
{
    if (listening_ >= 0)
        return true;
    const std::optional<Address> channel = channelAddress();
    if (!channel)
        return false;
    Descriptor socket(newSocket());
    // The name is taken while another copy listens on it.
    if (socket.get() < 0 || ::bind(socket.get(), asSocketAddress(*channel), channel->size) != 0 ||
        ::listen(socket.get(), 8) != 0)
        return false;
    listening_ = socket.release();
    notifier_ = new QSocketNotifier(listening_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &HandOverServer::takeConnection);
    return true;
}

void HandOverServer::takeConnection()
{
    for (;;) {
        const int connection =
            ::accept4(listening_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (connection < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            return; // nobody else waits (EAGAIN), or no descriptor left for now
        }
        if (!peerIsThisUser(connection)) {
            ::close(connection);
            continue;
        }
        new Reception(connection, this);
    }
}

} // namespace app
