#pragma once

class QCoreApplication;

namespace app {

// Qt's own texts (the buttons of message boxes, the file and print preview
// dialogs) in Brazilian Portuguese, whatever the machine's locale is. False
// when Qt's translations are not installed: those texts then stay English.
bool useQtPortugueseTexts(QCoreApplication &application);

} // namespace app
