#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <optional>

// A private CUPS scheduler for one test process: its own configuration,
// spool and socket in a temporary folder, so it neither touches nor meets the
// system's print service. Needs root, cupsd and the cups-pdf backend; its
// PDF printer writes into cups-pdf's output folder.
namespace testing {

class CupsServer {
public:
    CupsServer();
    // Stops the scheduler and removes its folder with every queue in it.
    ~CupsServer();
    CupsServer(const CupsServer &) = delete;
    CupsServer &operator=(const CupsServer &) = delete;

    // Why a scheduler cannot be run here, or empty when it can.
    static QString unavailableReason();

    // Starts the scheduler and waits until it answers. False with `why` set on failure.
    bool start(QString *why);
    // Adds an enabled queue printing to PDF through cups-pdf, on A4 paper whose
    // printable area keeps `marginPoints` from every edge (0: the whole sheet).
    bool addPdfPrinter(const QString &name, QString *why, int marginPoints = 0);
    // Makes the queue refuse new jobs, as a printer taken out of service does.
    bool refuseJobs(const QString &name, QString *why);
    // Waits until the scheduler has no job left that is not completed.
    bool waitUntilJobsDone(int timeoutMs, QString *why);
    // The completed jobs, one line each, as `lpstat -W completed -o` lists them.
    QStringList completedJobs() const;
    // The documents the jobs brought, as the scheduler keeps them in its spool.
    QStringList jobDocuments() const;

    // The address clients use (a local socket); set it as CUPS_SERVER.
    QString address() const;
    // Where cups-pdf puts the jobs of the user running the tests.
    static QString pdfOutputFolder();

private:
    // Runs a CUPS client program against this scheduler; its output, or
    // nothing with `why` set when it failed.
    std::optional<QString> client(const QString &program, const QStringList &arguments,
                                  QString *why) const;
    void stop();

    QTemporaryDir dir_;
    std::unique_ptr<QProcess> cupsd_;
};

} // namespace testing
