#include "app/RecentFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace app {

namespace {

constexpr QLatin1StringView kGroup("RecentFiles");
constexpr QLatin1StringView kPath("path");
constexpr QLatin1StringView kCompany("company");

// One name for one file, however it was reached.
QString normalPath(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

} // namespace

RecentFiles::RecentFiles(QSettings &settings) : settings_(settings) {}

QList<RecentFile> RecentFiles::entries() const
{
    QList<RecentFile> entries;
    const int count = settings_.beginReadArray(kGroup);
    for (int i = 0; i < count && entries.size() < kLongest; ++i) {
        settings_.setArrayIndex(i);
        const QString path = settings_.value(kPath).toString();
        if (!path.isEmpty())
            entries.append({path, settings_.value(kCompany).toString()});
    }
    settings_.endArray();
    return entries;
}

void RecentFiles::add(const QString &path, const QString &company)
{
    const QString normal = normalPath(path);
    QList<RecentFile> list = entries();
    list.removeIf([&](const RecentFile &entry) { return entry.path == normal; });
    list.prepend({normal, company});
    store(list.mid(0, kLongest));
}

void RecentFiles::remove(const QString &path)
{
    const QString normal = normalPath(path);
    QList<RecentFile> list = entries();
    list.removeIf([&](const RecentFile &entry) { return entry.path == normal; });
    store(list);
}

QString RecentFiles::menuText(const RecentFile &entry)
{
    const QString file = QFileInfo(entry.path).fileName();
    const QString company = entry.company.trimmed();
    QString text = company.isEmpty() ? file : company + QStringLiteral(" — ") + file;
    return text.replace(QLatin1Char('&'), QLatin1StringView("&&"));
}

void RecentFiles::store(const QList<RecentFile> &entries)
{
    settings_.remove(kGroup);
    settings_.beginWriteArray(kGroup, static_cast<int>(entries.size()));
    for (int i = 0; i < entries.size(); ++i) {
        settings_.setArrayIndex(i);
        settings_.setValue(kPath, entries.at(i).path);
        settings_.setValue(kCompany, entries.at(i).company);
    }
    settings_.endArray();
    settings_.sync();
}

} // namespace app
