#pragma once

#include <QByteArray>

class QApplication;

namespace app {

// Sets the program up as a Brazilian desktop program and runs it from the
// given folder (named by the system's bytes) until the main window closes;
// returns the exit code.
// `startFile`, when not empty, is the assessment file to open instead of the
// program folder's own (see startFileArgument).
int runProgram(QApplication &application, const QByteArray &programFolder,
               const QByteArray &startFile = {});

// The file named on the command line, made absolute against the current
// folder, as the system's bytes; empty when none was named.
QByteArray startFileArgument(int argc, char *argv[]);

// The folder that holds the running program, as the system names it: from
// /proc/self/exe, else from argv[0]. Kept as bytes, since a folder's name need
// not be UTF-8 and a decoded name would lose the bytes that are not.
QByteArray findProgramFolder(const char *argv0);

// pt_BR for dates and numbers, whatever the machine's locale is.
void usePortugueseLocale();

} // namespace app
