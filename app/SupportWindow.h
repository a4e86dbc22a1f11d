#pragma once

#include "ui/Dialog.h"

namespace app {

// frmInformacoes: on which regulations the technical content rests, and
// where to get support. Reads and writes nothing; its only action is to close.
class frmInformacoes final : public ui::Dialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmInformacoes)

public:
    explicit frmInformacoes(QWidget *parent = nullptr);

private:
    void cmdVOLTAR_Click();
};

// Shows a fresh support window modally and returns when it closes.
void showSupportWindow(QWidget *parent);

} // namespace app
