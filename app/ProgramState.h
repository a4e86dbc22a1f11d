#pragma once

#include "report/Printers.h"
#include "store/DatabaseLocation.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <utility>

namespace store {
class Database;
}

namespace app {

// What the whole run shares: the program folder, the open assessment file and
// its database (empty when the file could not be opened), the company form's hand-over flag and the
// current printer.
struct ProgramState {
    // `folder` as the system names it: bytes that need not be UTF-8.
    explicit ProgramState(QByteArray folder, std::shared_ptr<store::Database> database = {},
                          qint16 opcaoCadastro = 0)
        : programFolder(std::move(folder)), BancoDados(std::move(database)),
          OpcaoCadastro(opcaoCadastro)
    {
    }

    // The open file's name as the system gives it; the program folder's own
    // file when none was named.
    QByteArray openFileBytes() const
    {
        return openFile.isEmpty() ? store::nativeDatabasePath(programFolder) : openFile;
    }

    QByteArray programFolder;
    // For a packaged program, the delivered file that the program folder's
    // own file is made from when missing (see DataPlace).
    QByteArray templateFile;
    // The file named at start, to open instead of the program folder's own.
    QByteArray startFile;
    // The file BancoDados was opened on, once it was named (see openFileBytes).
    QByteArray openFile;
    std::shared_ptr<store::Database> BancoDados;
    // 1 when the company form was left by "Questionário": the main window then
    // goes on to the screening form. Set to 0 before the company form opens.
    qint16 OpcaoCadastro = 0;
    // The printers the system offers, and the one printing goes to.
    report::SystemPrinters printers;
    report::CurrentPrinter currentPrinter;
};

} // namespace app
