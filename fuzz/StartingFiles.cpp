#include "fuzz/StartingFiles.h"

#include "fuzz/PageCipher.h"
#include "store/Database.h"
#include "store/DatabaseLocation.h"
#include "store/sqlcipher.h"
#include "support/DatabasePath.h"

#include <QFile>
#include <QTemporaryDir>

namespace fuzzing {

namespace {

struct Change {
    const char *name;
    const char *sql;
    Expect expect;
};

// clang-format off
const Change kChanges[] = {
    {"delivered", "", Expect::AllZero},
    {"answered",
     "UPDATE Analise SET Valor = Chave % 11;"
     "UPDATE Parametro SET Data = '20/06/2019', nome = 'Metalúrgica Exemplo', Ramo = 'Metalurgia';",
     Expect::ScoresByKey},
    {"row-missing", "DELETE FROM Analise WHERE Chave = 23;", Expect::FirstRunRefused},
    {"odd-values",
     "UPDATE Analise SET Valor = 'sete' WHERE Chave = 21;"
     "UPDATE Analise SET Valor = 2.5 WHERE Chave = 22;"
     "UPDATE Analise SET Valor = X'00FF' WHERE Chave = 31;"
     "UPDATE Analise SET Valor = 40000 WHERE Chave = 41;"
     "UPDATE Analise SET Valor = NULL WHERE Chave = 51;"
     "UPDATE Analise SET Valor = -5 WHERE Chave = 61;"
     "UPDATE Analise SET Valor = '9' WHERE Chave = 71;"
     "UPDATE Analise SET Valor = 1e300 WHERE Chave = 81;"
     "UPDATE Parametro SET Data = 19, nome = X'C3', Ramo = '';",
     Expect::Opens},
    {"extra-rows",
     "INSERT INTO Analise VALUES (-7, 10), (0, 10), (16, 10), (29, 10), (300, 10), (40000, 10);"
     "INSERT INTO Parametro VALUES (2, NULL, 'Segunda', NULL);",
     Expect::AllZero},
    {"no-company", "DELETE FROM Parametro;", Expect::AllZero},
    {"long-company-name", "UPDATE Parametro SET nome = printf('%.3000c', 'x');", Expect::AllZero},
};
// clang-format on

QByteArray readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return file.readAll();
}

QByteArray changed(const QString &deliveredFile, const Change &change)
{
    QTemporaryDir dir;
    const QString path = testing::databasePath(dir.path());
    if (!QFile::copy(deliveredFile, path))
        qFatal("cannot copy %s", qPrintable(deliveredFile));
    {
        auto opened = store::Database::OpenDatabase(path, store::databasePassword());
        if (!opened)
            qFatal("cannot open the delivered file: %s", qPrintable(opened.error().description));
        char *message = nullptr;
        if (sqlite3_exec(opened.value()->handle(), change.sql, nullptr, nullptr, &message) !=
            SQLITE_OK)
            qFatal("starting file %s: %s", change.name, message);
    }
    return readAll(path);
}

QByteArray flipped(QByteArray bytes, qsizetype at)
{
    bytes[at] = static_cast<char>(bytes.at(at) ^ 0x01);
    return bytes;
}

} // namespace

QList<StartingFile> changedFiles(const QString &deliveredFile)
{
    QList<StartingFile> starts;
    for (const Change &change : kChanges)
        starts.append(
            {QString::fromLatin1(change.name), changed(deliveredFile, change), change.expect});
    return starts;
}

QList<StartingFile> plainPages(const QString &deliveredFile)
{
    QList<StartingFile> starts = changedFiles(deliveredFile);
    for (StartingFile &start : starts) {
        start.bytes = decryptFile(start.bytes, store::databasePassword());
        if (start.bytes.isEmpty())
            qFatal("starting file %s does not decrypt", qPrintable(start.name));
    }
    return starts;
}

QList<StartingFile> wholeFiles(const QString &deliveredFile)
{
    QList<StartingFile> starts = changedFiles(deliveredFile);
    const QByteArray delivered = readAll(deliveredFile);
    const qsizetype lastPage = delivered.size() - kPageSize;
    starts.append({QStringLiteral("empty"), QByteArray(), Expect::Refused});
    starts.append({QStringLiteral("cut-100"), delivered.left(100), Expect::Refused});
    starts.append({QStringLiteral("first-page-only"), delivered.left(kPageSize), Expect::Refused});
    starts.append({QStringLiteral("last-page-cut"), delivered.left(lastPage + kPageSize / 2),
                   Expect::Refused});
    starts.append({QStringLiteral("flipped-salt"), flipped(delivered, 3), Expect::Refused});
    starts.append({QStringLiteral("flipped-header"), flipped(delivered, 40), Expect::Refused});
    starts.append(
        {QStringLiteral("flipped-last-page"), flipped(delivered, lastPage + 200), Expect::Refused});
    return starts;
}

QByteArray pageTargetFile(const QByteArray &pages)
{
    constexpr qsizetype kWriteVersion = 19;
    QByteArray plain = pages;
    if (plain.size() > kWriteVersion && plain.at(kWriteVersion) == 2)
        plain[kWriteVersion] = 1;
    return encryptFile(plain, store::databasePassword(), QByteArrayLiteral("quvera-page-salt"));
}

} // namespace fuzzing
