#include "laudo/MissingInLaudo.h"

#include "catalogue/HazardLegalBasis.h"

namespace laudo {

QStringList missingInLaudo(const store::LaudoRecord &laudo)
{
    QStringList missing;
    const store::LaudoProfessional &professional = laudo.professional;
    if (professional.name.trimmed().isEmpty())
        missing << QStringLiteral("Nome do responsável técnico");
    if (!professional.profession)
        missing << QStringLiteral("Profissão do responsável técnico");
    if (professional.registration.trimmed().isEmpty())
        missing << QStringLiteral("Registro profissional");
    if (professional.profession == catalogue::Profession::EngenheiroSeguranca &&
        professional.art.trimmed().isEmpty())
        missing << QStringLiteral("Número da ART");
    if (laudo.inspection.first.isNull())
        missing << QStringLiteral("Data da avaliação");
    for (const store::LaudoAgent &agent : laudo.agents) {
        if (!agent.conclusion)
            missing << QStringLiteral("Conclusão do agente %1").arg(agent.hazard);
        else if (catalogue::isPending(*agent.conclusion))
            missing << QStringLiteral("Conclusão do agente %1 (pendente)").arg(agent.hazard);
        else if (!catalogue::isAllowedFor(agent.hazard, *agent.conclusion))
            missing << QStringLiteral("Conclusão do agente %1: grau não previsto em %2")
                           .arg(agent.hazard)
                           .arg(QString::fromUtf8(
                               catalogue::hazardLegalBasis(agent.hazard).legalBasis));
    }
    return missing;
}

} // namespace laudo
