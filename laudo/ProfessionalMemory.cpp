#include "laudo/ProfessionalMemory.h"

#include "ui/ProgramSettings.h"

namespace laudo {

namespace {

const QString kName = QStringLiteral("Laudo/responsavel/nome");
const QString kProfession = QStringLiteral("Laudo/responsavel/profissao");
const QString kRegistration = QStringLiteral("Laudo/responsavel/registro");
const QString kCpf = QStringLiteral("Laudo/responsavel/cpf");

} // namespace

store::LaudoProfessional rememberedProfessional()
{
    const auto settings = ui::programSettings();
    store::LaudoProfessional professional;
    professional.name = settings->value(kName).toString();
    bool isNumber = false;
    const int profession = settings->value(kProfession).toInt(&isNumber);
    const auto offered = catalogue::professions();
    if (isNumber && profession >= 0 && static_cast<size_t>(profession) < offered.size())
        professional.profession = offered[static_cast<size_t>(profession)];
    professional.registration = settings->value(kRegistration).toString();
    professional.cpf = settings->value(kCpf).toString();
    return professional;
}

void rememberProfessional(const store::LaudoProfessional &professional)
{
    const auto settings = ui::programSettings();
    settings->setValue(kName, professional.name);
    if (professional.profession)
        settings->setValue(kProfession, static_cast<int>(*professional.profession));
    else
        settings->remove(kProfession);
    settings->setValue(kRegistration, professional.registration);
    settings->setValue(kCpf, professional.cpf);
}

} // namespace laudo
