#include "ui/MessageBox.h"

#include "core/Result.h"

#include <QAbstractButton>

namespace ui {

void showMessage(QWidget *parent, QMessageBox::Icon icon, const QString &title, const QString &text)
{
    QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("MessageBox"));
    box.exec();
}

bool askToGoOn(QWidget *parent, const QString &title, const QString &text)
{
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Yes | QMessageBox::No, parent);
    box.setObjectName(QStringLiteral("MessageBox"));
    box.button(QMessageBox::Yes)->setText(QStringLiteral("&Continuar"));
    box.button(QMessageBox::No)->setText(QStringLiteral("&Voltar"));
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

void showStoreError(QWidget *parent, const core::Error &error)
{
    showError(parent, QStringLiteral("Erro"),
              QStringLiteral("Não foi possível ler ou gravar o banco de dados; nada foi gravado "
                             "em outro registro.\r\nNúmero de Erro => %1\r\nRef.: %2")
                  .arg(error.referenceNumber())
                  .arg(error.description));
}

void showDatabaseUnavailable(QWidget *parent)
{
    showError(parent, QStringLiteral("Erro"),
              QStringLiteral("O banco de dados não está disponível: ele não pôde ser aberto "
                             "quando o programa foi iniciado."));
}

} // namespace ui
