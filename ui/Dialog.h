#pragma once

#include <QDialog>

namespace ui {

// The program's modal windows: each is shown centred on the screen.
class Dialog : public QDialog {
    Q_OBJECT

public:
    explicit Dialog(QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;
};

} // namespace ui
