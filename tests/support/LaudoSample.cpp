#include "support/LaudoSample.h"

#include "catalogue/HazardCatalogue.h"
#include "grading/Grading.h"

namespace testing {

using catalogue::Conclusion;

report::ReportContent reportContentFor(const std::array<int, 15> &grades)
{
    report::ReportContent content;
    content.grades = grades;
    for (const catalogue::Hazard &hazard : catalogue::hazards())
        content.questions[static_cast<std::size_t>(hazard.number - 1)] =
            QString::fromUtf8(hazard.question);
    content.date = QDate(2026, 12, 13);
    content.insalubridadeGrade = grading::ClassGrade(catalogue::HazardClass::Insalubridade, grades);
    content.periculosidadeGrade =
        grading::ClassGrade(catalogue::HazardClass::Periculosidade, grades);
    return content;
}

QString numberedText(const QString &prefix, int length, int wordsPerParagraph)
{
    QString text;
    for (int word = 1; text.size() < length; ++word) {
        if (word > 1)
            text += (word - 1) % wordsPerParagraph == 0 ? QLatin1Char('\n') : QLatin1Char(' ');
        text += prefix + QStringLiteral("%1").arg(word, 3, 10, QLatin1Char('0'));
    }
    return text.left(length);
}

namespace {

store::LaudoAgent agentOf(int hazard, Conclusion conclusion, int length)
{
    const QString n = QString::number(hazard);
    store::LaudoAgent agent;
    agent.hazard = hazard;
    agent.exposed = numberedText(QStringLiteral("exposed") + n + QLatin1Char('w'), length);
    agent.sources = numberedText(QStringLiteral("sources") + n + QLatin1Char('w'), length);
    agent.exposure = catalogue::Exposure::Intermitente;
    agent.method = numberedText(QStringLiteral("method") + n + QLatin1Char('w'), length);
    agent.protection = numberedText(QStringLiteral("protection") + n + QLatin1Char('w'), length);
    agent.conclusion = conclusion;
    agent.recommendations =
        numberedText(QStringLiteral("recommendations") + n + QLatin1Char('w'), length);
    return agent;
}

} // namespace

store::LaudoRecord filledLaudo()
{
    store::LaudoRecord laudo;
    laudo.company.cnpj = QStringLiteral("11.222.333/0001-81");
    laudo.company.logradouro = QStringLiteral("Rua das Acácias");
    laudo.company.numero = QStringLiteral("1500");
    laudo.company.complemento = QStringLiteral("Galpão 3");
    laudo.company.bairro = QStringLiteral("Distrito Industrial");
    laudo.company.municipio = QStringLiteral("Campinas");
    laudo.company.uf = QStringLiteral("SP");
    laudo.company.cep = QStringLiteral("13054-750");
    laudo.company.cnae = QStringLiteral("2511-0/00");
    laudo.company.placeMunicipio = QStringLiteral("São Paulo");
    laudo.company.placeUf = QStringLiteral("SP");
    laudo.inspection = {QDate(2026, 11, 3), QDate(2026, 11, 5), catalogue::LaudoScope::Coletivo};
    laudo.groups = {{1, QStringLiteral("Caldeiraria"), QStringLiteral("Soldador"), 4,
                     QStringLiteral("Solda MIG de estruturas; esmerilhamento dos cordões.")},
                    {2, QStringLiteral("Expedição"), QStringLiteral("Conferente"), 2,
                     QStringLiteral("Confere e embala as peças.")}};
    laudo.professional.name = QStringLiteral("Maria Aparecida da Silva");
    laudo.professional.profession = catalogue::Profession::EngenheiroSeguranca;
    laudo.professional.registration = QStringLiteral("CREA-SP 5062891440");
    laudo.professional.art = QStringLiteral("28027230241234567");
    laudo.professional.cpf = QStringLiteral("123.456.789-09");
    laudo.agents = {agentOf(9, Conclusion::InsalubreGrauMaximo, 120),
                    agentOf(2, Conclusion::InsalubreGrauMedio, 120),
                    agentOf(5, Conclusion::NaoCaracterizada, 120),
                    agentOf(11, Conclusion::Periculosa, 120),
                    agentOf(3, Conclusion::InsalubreGrauMaximo, 120)};
    laudo.agents[0].exposedGroups = {1};
    laudo.agents[0].routes = static_cast<int>(catalogue::ExposureRoute::Respiratoria) |
                             static_cast<int>(catalogue::ExposureRoute::Cutanea);
    laudo.agents[0].minutesPerDay = 150;
    laudo.agents[1].exposedGroups = {1, 2};
    laudo.agents[1].minutesPerDay = 480;
    return laudo;
}

store::LaudoRecord everyAgentLaudo(int length)
{
    store::LaudoRecord laudo = filledLaudo();
    laudo.agents.clear();
    // Each agent with the highest grade its annex gives.
    for (const catalogue::Hazard &hazard : catalogue::hazards())
        laudo.agents.push_back(
            agentOf(hazard.number, catalogue::conclusionsOffered(hazard.number).back(), length));
    return laudo;
}

} // namespace testing
