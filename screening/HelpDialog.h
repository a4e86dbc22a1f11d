#pragma once

#include "ui/Dialog.h"

namespace screening {

// frmDuvida<N>: repeats a screening question in red and explains it with an
// example and the hazard's picture. Reads and writes nothing.
class HelpDialog final : public ui::Dialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HelpDialog)

public:
    // `question` is the text of the screening form's question label, copied
    // when the dialog is loaded. The hazard must offer help.
    HelpDialog(int hazard, const QString &question, QWidget *parent = nullptr);

private:
    void cmdSair_Click();
};

// Shows a fresh help dialog modally and returns when it closes.
void showHelpDialog(QWidget *parent, int hazard, const QString &question);

} // namespace screening
