#include "support/MenuSession.h"

#include "app/FileMenu.h"
#include "app/RecentFiles.h"
#include "store/Database.h"
#include "store/sqlcipher.h"
#include "support/DatabasePath.h"
#include "support/ModalDriver.h"
#include "support/TestFiles.h"
#include "ui/ProgramSettings.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QTest>

namespace testing {

MenuSession::MenuSession()
{
    // The settings' file is found once per process: start from an empty
    // list instead.
    settings()->clear();
    makeAssessmentFile(programFile());
    menu = app::Menu::start(state);
    if (!menu || !state.BancoDados)
        qFatal("the session did not start");
}

QString MenuSession::programFile() const
{
    return databasePath(program.path());
}

std::unique_ptr<QSettings> MenuSession::settings()
{
    return ui::programSettings();
}

void MenuSession::setCompany(const QString &name) const
{
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(state.BancoDados->handle(), "UPDATE Parametro SET nome = ?1", -1, &stmt,
                       nullptr);
    const QByteArray utf8 = name.toUtf8();
    sqlite3_bind_text(stmt, 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    sqlite3_step(stmt);
    sqlite3_finalize(stmt);
}

void MenuSession::setAnswer(int key, int value) const
{
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(state.BancoDados->handle(), "UPDATE Analise SET Valor = ?2 WHERE Chave = ?1",
                       -1, &stmt, nullptr);
    sqlite3_bind_int(stmt, 1, key);
    sqlite3_bind_int(stmt, 2, value);
    sqlite3_step(stmt);
    sqlite3_finalize(stmt);
}

void trigger(app::Menu &menu, const char *action)
{
    QAction *found = menu.findChild<QAction *>(QString::fromLatin1(action));
    QVERIFY2(found, action);
    found->trigger();
}

QStringList recentPaths()
{
    QStringList paths;
    for (const app::RecentFile &entry : app::RecentFiles(*ui::programSettings()).entries())
        paths << entry.path;
    return paths;
}

QList<int> answersOf(const QString &path)
{
    auto opened = store::Database::OpenDatabase(path, testPassword());
    QList<int> values;
    if (!opened)
        return values;
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(opened.value()->handle(), "SELECT Valor FROM Analise ORDER BY Chave", -1,
                       &stmt, nullptr);
    while (sqlite3_step(stmt) == SQLITE_ROW)
        values << (sqlite3_column_type(stmt, 0) == SQLITE_NULL ? -1 : sqlite3_column_int(stmt, 0));
    sqlite3_finalize(stmt);
    return values;
}

} // namespace testing
