#include "app/RecentFiles.h"

#include <QDir>
#include <QFile>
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

bool isUtf8Name(const QByteArray &native)
{
    return QFile::encodeName(QFile::decodeName(native)) == native;
}

QByteArray normalNative(const QByteArray &native)
{
    return isUtf8Name(native) ? QFile::encodeName(normalPath(QFile::decodeName(native))) : native;
}

} // namespace

RecentFiles::RecentFiles(QSettings &settings) : settings_(settings)
{
}

QList<RecentFile> RecentFiles::entries() const
{
    QList<RecentFile> entries;
    const int count = settings_.beginReadArray(kGroup);
    for (int i = 0; i < count && entries.size() < kLongest; ++i) {
        settings_.setArrayIndex(i);
        const QVariant stored = settings_.value(kPath);
        const QByteArray native = stored.typeId() == QMetaType::QByteArray
                                      ? stored.toByteArray()
                                      : QFile::encodeName(stored.toString());
        if (!native.isEmpty())
            entries.append(
                {QFile::decodeName(native), settings_.value(kCompany).toString(), native});
    }
    settings_.endArray();
    return entries;
}

void RecentFiles::add(const QString &path, const QString &company)
{
    add(QFile::encodeName(path), company);
}

void RecentFiles::add(const QByteArray &nativePath, const QString &company)
{
    const QByteArray normal = normalNative(nativePath);
    QList<RecentFile> list = entries();
    list.removeIf([&](const RecentFile &entry) { return entry.native == normal; });
    list.prepend({QFile::decodeName(normal), company, normal});
    store(list.mid(0, kLongest));
}

void RecentFiles::remove(const QString &path)
{
    remove(QFile::encodeName(path));
}

void RecentFiles::remove(const QByteArray &nativePath)
{
    const QByteArray normal = normalNative(nativePath);
    QList<RecentFile> list = entries();
    list.removeIf([&](const RecentFile &entry) { return entry.native == normal; });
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
        const QByteArray &native = entries.at(i).native;
        if (isUtf8Name(native))
            settings_.setValue(kPath, QFile::decodeName(native));
        else
            settings_.setValue(kPath, native);
        settings_.setValue(kCompany, entries.at(i).company);
    }
    settings_.endArray();
    settings_.sync();
}

} // namespace app
