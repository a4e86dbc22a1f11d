#pragma once

#include "store/LaudoRecord.h"

#include <QStringList>

namespace laudo {

// What a laudo should not leave the program without, one line each, in the
// window's reading order: who signs (name, profession, registration, and the
// ART of an engineer), the inspection's day, and each agent's conclusion,
// whether not chosen, pending or a grade its annex does not give. Empty when
// nothing is missing.
QStringList missingInLaudo(const store::LaudoRecord &laudo);

} // namespace laudo
