#pragma once

#include <QDialog>

namespace ui {

// The program's modal windows: each is shown centred on the screen.
class Dialog : public QDialog {
    Q_OBJECT

public:
    explicit Dialog(QWidget *parent = nullptr);

    // Whether Escape closes the window as its close box does. A window that
    // holds the user's input turns it off: one stray key must not lose it.
    void setEscapeCloses(bool closes) { escapeCloses_ = closes; }

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool escapeCloses_ = true;
};

} // namespace ui
