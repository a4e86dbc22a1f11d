#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QSocketNotifier;

namespace app {

// A start with a file hands the file to the copy of the program already
// running for the same user and display, which opens it, instead of opening a
// second main window. The channel is a local socket in the kernel's abstract
// namespace, found the same way whatever the folders of the environment; it
// carries one path (the system's bytes) and one byte of answer, and each end
// checks that the other runs as the same user. It only saves a window: which
// copy may write a file is the file's lock's business. Plain sockets of the
// system, watched by the event loop: the program needs no network library for
// this.
//
// The copy that takes the channel's name first is the running copy, from that
// moment on: later starts connect and wait (bounded) for its answer, which it
// gives from its event loop, also while its own file is still opening. A path
// is the running copy's only once the answer reached a start still waiting
// for it; a start that gave up first goes on with a window of its own.

// The channel's name for this user and display.
QString handOverName();

class HandOverServer;

// What a start with a file is to do.
enum class StartRole {
    RunningCopy, // it listens: it opens its file and takes later starts' files
    HandedOver,  // the running copy has taken its file: it ends
    Alone,       // no copy of this user took it: it opens its file, not listening
};

// Takes the channel for `server`, or, while another copy holds it, hands
// `startFile` (absolute) to that copy. A holder that does not listen yet is
// waited for a moment: two starts at once end in one window.
StartRole listenOrHandOver(HandOverServer &server, const QByteArray &startFile);

// Gives `path` (absolute) to the running copy. True once that copy has taken
// it; false when no copy of this user answers, or it refused the path.
bool handOverToRunningCopy(const QByteArray &path);

// The running copy's end: receives the paths that later starts hand over.
class HandOverServer final : public QObject {
    Q_OBJECT

public:
    explicit HandOverServer(QObject *parent = nullptr);
    ~HandOverServer() override;
    HandOverServer(const HandOverServer &) = delete;
    HandOverServer &operator=(const HandOverServer &) = delete;

    // False when another copy holds the channel, or it cannot be had. From
    // here on starts may connect; they are answered once the event loop runs.
    bool listen();

Q_SIGNALS:
    void fileHandedOver(const QByteArray &path);

private:
    class Reception;

    void takeConnection();
    void pauseTakingConnections();
    void resumeTakingConnections();

    int listening_ = -1;
    QSocketNotifier *notifier_ = nullptr;
    QList<QPointer<Reception>> receptions_;
};

} // namespace app
