#include "FloorMainWindow.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

namespace floors {

MainWindow::MainWindow()
{
    setObjectName(QStringLiteral("Floor"));
    auto *client = new QWidget(this);
    client->setFixedSize(605, 304);
    setCentralWidget(client);
    QMenuBar *bar = menuBar();
    bar->setNativeMenuBar(false);
    QMenu *file = bar->addMenu(QStringLiteral("&Arquivo"));
    file->addAction(QStringLiteral("&Nova avaliação..."))->setShortcut(QKeySequence::New);
    file->addAction(QStringLiteral("&Abrir avaliação..."))->setShortcut(QKeySequence::Open);
    file->addAction(QStringLiteral("Salvar &cópia como..."))
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    file->addSeparator();
    file->addMenu(QStringLiteral("Avaliações &recentes"))
        ->addAction(QStringLiteral("Nenhuma avaliação recente"));
    bar->addAction(QStringLiteral("&Cadastro"));
    bar->addAction(QStringLiteral("&Questionário"));
    QMenu *util = bar->addMenu(QStringLiteral("&Informações"));
    util->addAction(QStringLiteral("&Compactar Banco de Dados"))->setEnabled(false);
    util->addAction(QStringLiteral("&Suporte"));
    bar->addAction(QStringLiteral("&Sair"));
}

} // namespace floors
