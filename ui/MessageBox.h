#pragma once

#include <QMessageBox>
#include <QString>

namespace core {
struct Error;
}

// Every message the program shows goes through here: a modal box with one OK
// button, a fixed title and an icon, or, for a question, "Voltar" and
// "Continuar". Tests answer it like a user would, by finding the active modal
// widget and pressing OK, or the question's button.
namespace ui {

void showMessage(QWidget *parent, QMessageBox::Icon icon, const QString &title,
                 const QString &text);

inline void showError(QWidget *parent, const QString &title, const QString &text)
{
    showMessage(parent, QMessageBox::Critical, title, text);
}

inline void showWarning(QWidget *parent, const QString &title, const QString &text)
{
    showMessage(parent, QMessageBox::Warning, title, text);
}

// Asks, with the warning icon, whether to go on despite what `text` tells:
// true for "Continuar" (the Yes button), false for "Voltar" (No), which
// Escape and Enter press too, the safe answer.
bool askToGoOn(QWidget *parent, const QString &title, const QString &text);

// A database operation failed after start-up: says so with the engine's number
// and description. Nothing has been written in place of the failed row.
void showStoreError(QWidget *parent, const core::Error &error);

// A window that needs the database was asked for, but the file could not be
// opened at start-up.
void showDatabaseUnavailable(QWidget *parent);

} // namespace ui
