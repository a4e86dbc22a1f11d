#pragma once

// The boxes of the laudo window, built alike on each tab: each named for
// tests, each named for a screen reader by its caption.
#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace laudo {

// A caption for `box`: its access key takes the keyboard there, and its text
// (without the access key's "&" and the colon) is the box's accessible name.
QLabel *caption(const QString &text, QWidget *box, QWidget *parent);

// What a caption says of its box in a message: "Registro profissional".
QString boxName(const QLabel *caption);

QLineEdit *lineBox(const QString &name, QWidget *parent);

// A box of several lines: Enter breaks the line, Tab leaves the box.
QPlainTextEdit *textBox(const QString &name, QWidget *parent);

QComboBox *choiceBox(const QString &name, QWidget *parent);

// A combo of the 27 UFs after an empty choice; each item's data is its code.
QComboBox *ufBox(const QString &name, QWidget *parent);
// Chooses `code`; a code that is no UF (stored by another program) is added,
// so that it is shown as stored and refused by the check at saving.
void chooseUf(QComboBox *box, const QString &code);
QString chosenUf(const QComboBox *box);

} // namespace laudo
