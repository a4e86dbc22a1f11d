#pragma once

#include <QByteArray>
#include <QString>

// A client of the running copy's hand-over channel (see app/HandOver.h) made
// of plain sockets, which can send anything and close either side.
namespace testing {

// A path as a start sends it: its length (4 bytes, big-endian), then its bytes.
QByteArray handOverMessage(const QByteArray &path);

// What became of what a client sent.
enum class HandOverOutcome { Taken, Refused, Dropped, Held, NotConnected };

// For QCOMPARE's report.
char *toString(HandOverOutcome outcome);

// A connection to the channel named `channel` in the abstract namespace; -1
// when nobody listens there.
int connectToHandOverChannel(const QString &channel);

// Sends `bytes`, closes the sending side when asked, and waits (bounded,
// longer than the running copy holds a silent client) for the answer.
HandOverOutcome sendToHandOverChannel(const QString &channel, const QByteArray &bytes,
                                      bool closeSendingSide);

} // namespace testing
