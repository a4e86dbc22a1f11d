#pragma once

#include <QByteArray>
#include <QDeadlineTimer>

#include <climits>
#include <optional>
#include <sys/socket.h>
#include <sys/un.h>
#include <utility>

// What both ends of the hand-over share (see HandOver.h): the channel's
// address, the message's form and the system calls, each wait bounded.
namespace app::handover {

// A path travels as its length (4 bytes, big-endian) and its bytes exactly as
// the system names the file: a name in another encoding than UTF-8 arrives
// whole. Anything longer than the system opens is no path.
constexpr qint32 kLongestPath = PATH_MAX;
constexpr qsizetype kLengthSize = 4;

// The running copy's one-byte answers.
constexpr char kTaken = '\x01';
constexpr char kRefused = '\x02';

// A path the running copy may open: absolute (the running copy's folder is
// not the start's) and without a NUL (which would name another file).
bool isHandOverPath(const QByteArray &path);

QByteArray message(const QByteArray &path);

// What the bytes received so far hold.
struct Reading {
    enum class Kind { Incomplete, Bad, Path };
    Kind kind = Kind::Incomplete;
    QByteArray path;
};
Reading readMessage(const QByteArray &received);

// The channel's address: its name in the abstract namespace, exactly as long
// as the name (as Qt's local sockets name it too).
struct Address {
    sockaddr_un address{};
    socklen_t size = 0;
};
std::optional<Address> channelAddress();
const sockaddr *asSocketAddress(const Address &channel);

// A socket's descriptor, closed with it.
class Descriptor {
public:
    explicit Descriptor(int descriptor) : descriptor_(descriptor) {}
    ~Descriptor() { close(); }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return descriptor_; }
    int release() { return std::exchange(descriptor_, -1); }
    void close();

private:
    int descriptor_;
};

// Non-blocking, and not passed on to programs this one starts.
int newSocket();
bool peerIsThisUser(int descriptor);
// Whether `descriptor` became ready for `events` before `deadline`.
bool ready(int descriptor, short events, const QDeadlineTimer &deadline);
bool sendAll(int descriptor, const QByteArray &bytes, const QDeadlineTimer &deadline);

} // namespace app::handover
