#pragma once

#include <QList>
#include <QString>

class QSettings;

namespace app {

// One assessment file the user worked on: where it is and whose it is.
struct RecentFile {
    QString path; // as shown
    QString company;
    QByteArray native; // the system's bytes of the path, which need not be UTF-8
};

// The assessment files last made, copied or opened, newest first, each once,
// kept in the user's settings: paths and company names only, never an answer
// or a password. A path that is not UTF-8 is kept as its bytes.
class RecentFiles {
public:
    static constexpr qsizetype kLongest = 10;

    explicit RecentFiles(QSettings &settings);

    QList<RecentFile> entries() const;
    // Puts the file at the top (a file listed already moves there).
    void add(const QString &path, const QString &company);
    void add(const QByteArray &nativePath, const QString &company);
    void remove(const QString &path);
    void remove(const QByteArray &nativePath);

    // The menu's text for an entry: "<company> — <file name>", or the file
    // name alone without a company name; "&" shown as itself.
    static QString menuText(const RecentFile &entry);

private:
    void store(const QList<RecentFile> &entries);

    QSettings &settings_;
};

} // namespace app
