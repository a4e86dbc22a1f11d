#pragma once

#include <QString>

#include <memory>

namespace store {
class Database;
}

namespace app {

// What the whole run shares: the program folder, the open database (empty when
// the file could not be opened) and the company form's hand-over flag.
struct ProgramState {
    QString programFolder;
    std::shared_ptr<store::Database> BancoDados;
    // 1 when the company form was left by "Questionário": the main window then
    // goes on to the screening form. Set to 0 before the company form opens.
    qint16 OpcaoCadastro = 0;
};

} // namespace app
