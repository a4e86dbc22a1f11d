#pragma once

#include <QString>

class QApplication;

namespace app {

// Sets the program up as a Brazilian desktop program and runs it from the
// given folder until the main window closes; returns the exit code.
int runProgram(QApplication &application, const QString &programFolder);

// pt_BR for dates and numbers, whatever the machine's locale is.
void usePortugueseLocale();

} // namespace app
