#include "support/CupsServer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>

#include <csignal>
#include <pwd.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace testing {

namespace {

const QString kCupsd = QStringLiteral("/usr/sbin/cupsd");
const QString kLpadmin = QStringLiteral("/usr/sbin/lpadmin");
const QString kLpstat = QStringLiteral("/usr/bin/lpstat");
const QString kCupsreject = QStringLiteral("/usr/sbin/cupsreject");
const QString kPdfBackend = QStringLiteral("/usr/lib/cups/backend/cups-pdf");
const QString kPdfDriver = QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd");
const QString kPdfConfig = QStringLiteral("/etc/cups/cups-pdf.conf");

// A Unix socket path must fit in sockaddr_un (108 bytes with its terminator).
constexpr qsizetype kLongestSocketPath = 100;

bool writeFile(const QString &path, const QString &text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(text.toUtf8()) == text.toUtf8().size();
}

QString homeFolder()
{
    const passwd *user = ::getpwuid(::geteuid());
    return user != nullptr ? QString::fromLocal8Bit(user->pw_dir) : QDir::homePath();
}

} // namespace

CupsServer::CupsServer() : dir_(QDir::tempPath() + QStringLiteral("/quvera-cups-XXXXXX"))
{
}

CupsServer::~CupsServer()
{
    stop();
}

QString CupsServer::unavailableReason()
{
    if (::geteuid() != 0)
        return QStringLiteral("a private CUPS scheduler needs root");
    for (const QString &path : {kCupsd, kLpadmin, kLpstat, kCupsreject, kPdfBackend, kPdfDriver}) {
        if (!QFileInfo::exists(path))
            return QStringLiteral("%1 is missing (packages cups, cups-client, "
                                  "printer-driver-cups-pdf)")
                .arg(path);
    }
    return {};
}

QString CupsServer::address() const
{
    return dir_.filePath(QStringLiteral("cups.sock"));
}

QString CupsServer::pdfOutputFolder()
{
    // cups-pdf's "Out" setting, ${HOME} being the home of the job's owner.
    QString out = QStringLiteral("${HOME}/PDF");
    QFile config(kPdfConfig);
    if (config.open(QIODevice::ReadOnly)) {
        static const QRegularExpression outLine(QStringLiteral("^\\s*Out\\s+(\\S.*?)\\s*$"));
        while (!config.atEnd()) {
            const auto match = outLine.match(QString::fromUtf8(config.readLine()));
            if (match.hasMatch())
                out = match.captured(1);
        }
    }
    out.replace(QStringLiteral("${HOME}"), homeFolder());
    return out;
}

bool CupsServer::start(QString *why)
{
    if (!dir_.isValid()) {
        *why = QStringLiteral("no temporary folder: %1").arg(dir_.errorString());
        return false;
    }
    if (address().toLocal8Bit().size() > kLongestSocketPath) {
        *why = QStringLiteral("socket path too long: %1").arg(address());
        return false;
    }
    // The scheduler's helpers run as user lp and read the spool below this folder.
    QFile::setPermissions(dir_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                           QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                           QFile::ExeOther);
    const QDir dir(dir_.path());
    for (const char *sub : {"spool/tmp", "cache", "state"}) {
        if (!dir.mkpath(QString::fromLatin1(sub))) {
            *why = QStringLiteral("cannot make %1").arg(dir.filePath(QString::fromLatin1(sub)));
            return false;
        }
    }
    const QString cupsdConf = dir.filePath(QStringLiteral("cupsd.conf"));
    const QString filesConf = dir.filePath(QStringLiteral("cups-files.conf"));
    const QString scheduler = QStringLiteral("LogLevel warn\n"
                                             "Listen %1\n"
                                             "PreserveJobFiles Yes\n"
                                             "Browsing No\n"
                                             "WebInterface No\n"
                                             "<Location />\n"
                                             "  Order allow,deny\n"
                                             "  Allow localhost\n"
                                             "</Location>\n")
                                  .arg(address());
    const QString files = QStringLiteral("ServerRoot %1\n"
                                         "RequestRoot %1/spool\n"
                                         "TempDir %1/spool/tmp\n"
                                         "CacheDir %1/cache\n"
                                         "StateDir %1/state\n"
                                         "ErrorLog %1/error_log\n"
                                         "AccessLog %1/access_log\n"
                                         "PageLog %1/page_log\n"
                                         "Printcap %1/printcap\n"
                                         "SystemGroup root\n")
                              .arg(dir.path());
    const bool written = writeFile(cupsdConf, scheduler) && writeFile(filesConf, files);
    if (!written) {
        *why = QStringLiteral("cannot write the scheduler's configuration");
        return false;
    }

    cupsd_ = std::make_unique<QProcess>();
    cupsd_->setProcessChannelMode(QProcess::MergedChannels);
    // Should this process die before it stops the scheduler, the kernel does.
    cupsd_->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    cupsd_->start(kCupsd, {QStringLiteral("-f"), QStringLiteral("-c"), cupsdConf,
                           QStringLiteral("-s"), filesConf});
    if (!cupsd_->waitForStarted(5000)) {
        *why = QStringLiteral("cupsd did not start: %1").arg(cupsd_->errorString());
        return false;
    }

    const QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        if (cupsd_->state() != QProcess::Running) {
            QFile log(dir.filePath(QStringLiteral("error_log")));
            log.open(QIODevice::ReadOnly);
            *why = QStringLiteral("cupsd stopped: %1 %2")
                       .arg(QString::fromLocal8Bit(cupsd_->readAll()),
                            QString::fromLocal8Bit(log.readAll()));
            return false;
        }
        QString ignored;
        const auto status = client(kLpstat, {QStringLiteral("-r")}, &ignored);
        if (status && status->contains(QStringLiteral("scheduler is running")))
            return true;
        QThread::msleep(50);
    }
    *why = QStringLiteral("cupsd did not answer within 10 s");
    return false;
}

bool CupsServer::addPdfPrinter(const QString &name, QString *why, int marginPoints)
{
    QString driver = kPdfDriver;
    if (marginPoints > 0) {
        // The same driver with a printable area that keeps this far from every
        // edge of an A4 sheet (595 x 842 pt), as many office printers do.
        QFile original(kPdfDriver);
        if (!original.open(QIODevice::ReadOnly)) {
            *why = QStringLiteral("cannot read %1").arg(kPdfDriver);
            return false;
        }
        QString ppd = QString::fromLatin1(original.readAll());
        static const QRegularExpression a4(QStringLiteral("^\\*ImageableArea A4/A4: \"[^\"]*\""),
                                           QRegularExpression::MultilineOption);
        ppd.replace(a4, QStringLiteral("*ImageableArea A4/A4: \"%1 %1 %2 %3\"")
                            .arg(marginPoints)
                            .arg(595 - marginPoints)
                            .arg(842 - marginPoints));
        driver = dir_.filePath(name + QStringLiteral(".ppd"));
        QFile copy(driver);
        if (!copy.open(QIODevice::WriteOnly) || copy.write(ppd.toLatin1()) < 0) {
            *why = QStringLiteral("cannot write %1").arg(driver);
            return false;
        }
    }
    return client(kLpadmin,
                  {QStringLiteral("-p"), name, QStringLiteral("-v"), QStringLiteral("cups-pdf:/"),
                   QStringLiteral("-E"), QStringLiteral("-P"), driver},
                  why)
        .has_value();
}

bool CupsServer::refuseJobs(const QString &name, QString *why)
{
    return client(kCupsreject, {name}, why).has_value();
}

bool CupsServer::waitUntilJobsDone(int timeoutMs, QString *why)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        const auto pending = client(
            kLpstat, {QStringLiteral("-W"), QStringLiteral("not-completed"), QStringLiteral("-o")},
            why);
        if (!pending)
            return false;
        if (pending->trimmed().isEmpty())
            return true;
        QThread::msleep(100);
    }
    *why = QStringLiteral("jobs still pending after %1 ms").arg(timeoutMs);
    return false;
}

QStringList CupsServer::completedJobs() const
{
    QString why;
    const auto listed = client(
        kLpstat, {QStringLiteral("-W"), QStringLiteral("completed"), QStringLiteral("-o")}, &why);
    return listed ? listed->split(QLatin1Char('\n'), Qt::SkipEmptyParts) : QStringList();
}

QStringList CupsServer::jobDocuments() const
{
    const QDir spool(dir_.filePath(QStringLiteral("spool")));
    QStringList documents;
    for (const QString &name : spool.entryList({QStringLiteral("d*")}, QDir::Files, QDir::Name))
        documents.append(spool.filePath(name));
    return documents;
}

std::optional<QString> CupsServer::client(const QString &program, const QStringList &arguments,
                                          QString *why) const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("CUPS_SERVER"), address());
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished(1000);
        *why = QStringLiteral("%1 did not finish").arg(program);
        return std::nullopt;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        *why = QStringLiteral("%1 failed (%2): %3")
                   .arg(program)
                   .arg(process.exitCode())
                   .arg(QString::fromLocal8Bit(process.readAllStandardError()));
        return std::nullopt;
    }
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

void CupsServer::stop()
{
    if (!cupsd_ || cupsd_->state() == QProcess::NotRunning)
        return;
    cupsd_->terminate();
    if (!cupsd_->waitForFinished(5000)) {
        cupsd_->kill();
        cupsd_->waitForFinished(5000);
    }
}

} // namespace testing
