#pragma once

#include <QObject>
#include <QString>

class QSocketNotifier;

namespace app {

// A start with a file hands the file to the copy of the program already
// running for the same user and display, which opens it, instead of opening a
// second main window. The channel is a local socket in the kernel's abstract
// namespace, found the same way whatever the folders of the environment; it
// carries one path and nothing else, and each end checks that the other runs
// as the same user. It only saves a window: which copy may write a file is
// the file's lock's business. Plain sockets of the system, watched by the
// event loop: the program needs no network library for this.

// The channel's name for this user and display.
QString handOverName();

// Gives `path` (absolute) to the running copy. True once that copy has taken
// it; false when no copy of this user answers.
bool handOverToRunningCopy(const QString &path);

// The running copy's end: receives the paths that later starts hand over.
class HandOverServer final : public QObject {
    Q_OBJECT

public:
    explicit HandOverServer(QObject *parent = nullptr);
    ~HandOverServer() override;
    HandOverServer(const HandOverServer &) = delete;
    HandOverServer &operator=(const HandOverServer &) = delete;

    // False when another copy listens already, or the channel cannot be had.
    bool listen();

Q_SIGNALS:
    void fileHandedOver(const QString &path);

private:
    void takeConnection();

    int listening_ = -1;
    QSocketNotifier *notifier_ = nullptr;
};

} // namespace app
