#pragma once

#include "store/LaudoRecord.h"

// Who signed the last laudo saved, kept in the user's settings so that a new
// assessment file starts with the same professional. The ART, which belongs
// to one assessment, is not kept.
namespace laudo {

store::LaudoProfessional rememberedProfessional();
void rememberProfessional(const store::LaudoProfessional &professional);

} // namespace laudo
