#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Starting points for the fuzz targets, made from a delivered assessment file
// (which the tool that writes the delivered file, or the tests' copy of it,
// provides). Nothing here is kept in the repository: starting files are made afresh.
namespace fuzzing {

// What the program must make of a starting file, as the replay test checks it.
enum class Expect {
    AllZero,         // opens; every answer 0, every hazard graded 0
    ScoresByKey,     // opens; every answer holds its key modulo 11
    FirstRunRefused, // opens; hazard 1 cannot be graded (a key of its run is missing)
    Opens,           // opens; nothing more is predicted
    Refused,         // is refused
    Unpredicted,     // an input kept because it once broke a promise: only the promises count
};

struct StartingFile {
    QString name;
    QByteArray bytes;
    Expect expect;
};

// Copies of the delivered file changed by SQL, as another program or a damaged
// disk could leave them: answered, a row missing, odd values, extra rows, no
// company record, a company name spanning pages. The delivered file is the first.
// Each is a whole encrypted file, as the program stores it.
QList<StartingFile> changedFiles(const QString &deliveredFile);

// The same files decrypted: plain pages for the page target.
QList<StartingFile> plainPages(const QString &deliveredFile);

// Whole files for the opening target: the changed files, and the delivered
// file cut, emptied or with a byte flipped in the salt, the header and a page.
QList<StartingFile> wholeFiles(const QString &deliveredFile);

// The file the page target hands to the probe: the pages encrypted under a
// fixed salt. A first page that asks for write-ahead logging (its byte 19 is
// 2) asks for the rollback journal instead: the engine would keep such a log
// in two new files beside the database, which neither the program nor damage
// can bring about (that byte is encrypted and covered by the page's HMAC).
QByteArray pageTargetFile(const QByteArray &pages);

} // namespace fuzzing
