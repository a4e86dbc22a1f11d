#include "laudo/LaudoChecks.h"

#include "catalogue/Cnae.h"
#include "catalogue/HazardLegalBasis.h"
#include "catalogue/Identifiers.h"

#include <QRegularExpression>

namespace laudo {

namespace {

using Checker = catalogue::Checked (*)(std::string_view);

// Checks `text` in place; the refusal when it is refused.
std::optional<Refusal> check(QString &text, CheckedBox box, Checker checker)
{
    if (text.trimmed().isEmpty()) {
        text.clear();
        return std::nullopt;
    }
    const catalogue::Checked checked = checker(text.toUtf8().toStdString());
    if (!checked.ok())
        return Refusal{box, QString::fromStdString(checked.problem)};
    text = QString::fromStdString(checked.text);
    return std::nullopt;
}

catalogue::Checked checkCnae(std::string_view typed)
{
    if (const catalogue::CnaeSubclass *subclass = catalogue::findCnaeSubclass(typed))
        return {subclass->code, {}};
    return {{}, "Nenhuma subclasse da CNAE 2.3 tem este código."};
}

// A day typed in a box; nullopt with `problem` set when it is none.
std::optional<QDate> typedDay(const QString &text, QString &problem)
{
    static const QRegularExpression separated(
        QStringLiteral("^([0-9]{1,2})[/.-]([0-9]{1,2})[/.-]([0-9]{4})$"));
    static const QRegularExpression together(QStringLiteral("^([0-9]{2})([0-9]{2})([0-9]{4})$"));
    const QString typed = text.trimmed();
    QRegularExpressionMatch match = separated.match(typed);
    if (!match.hasMatch())
        match = together.match(typed);
    if (!match.hasMatch()) {
        problem = QStringLiteral("escreva o dia como dd/mm/aaaa, por exemplo 05/11/2026.");
        return std::nullopt;
    }
    const QDate day(match.captured(3).toInt(), match.captured(2).toInt(),
                    match.captured(1).toInt());
    if (!day.isValid()) {
        problem = QStringLiteral("o dia %1 não existe no calendário.").arg(typed);
        return std::nullopt;
    }
    return day;
}

} // namespace

std::optional<Refusal> readInspectionDays(const QString &first, const QString &last,
                                          const QDate &today, store::LaudoInspection &inspection)
{
    inspection.first = QDate();
    inspection.last = QDate();
    const std::pair<const QString *, CheckedBox> boxes[] = {{&first, CheckedBox::InspectionFirst},
                                                            {&last, CheckedBox::InspectionLast}};
    QDate days[2];
    for (int i = 0; i < 2; ++i) {
        const auto &[text, box] = boxes[i];
        if (text->trimmed().isEmpty())
            continue;
        QString problem;
        const std::optional<QDate> day = typedDay(*text, problem);
        if (!day)
            return Refusal{box, problem};
        if (*day > today)
            return Refusal{box, QStringLiteral("a avaliação não pode ser depois de hoje, %1.")
                                    .arg(today.toString(QStringLiteral("dd/MM/yyyy")))};
        days[i] = *day;
    }
    if (days[1].isValid() && !days[0].isValid())
        return Refusal{CheckedBox::InspectionFirst,
                       QStringLiteral("informe também o primeiro dia da avaliação.")};
    if (days[1].isValid() && days[1] < days[0])
        return Refusal{CheckedBox::InspectionLast,
                       QStringLiteral("o último dia vem antes do primeiro, %1.")
                           .arg(days[0].toString(QStringLiteral("dd/MM/yyyy")))};
    inspection.first = days[0];
    if (days[1] != days[0])
        inspection.last = days[1];
    return std::nullopt;
}

std::optional<Refusal> normaliseIdentifiers(store::LaudoRecord &laudo)
{
    store::LaudoCompany &company = laudo.company;
    store::LaudoProfessional &professional = laudo.professional;
    if (auto refused = check(company.cnpj, CheckedBox::Cnpj, catalogue::checkCnpj))
        return refused;
    if (auto refused = check(company.uf, CheckedBox::Uf, catalogue::checkUf))
        return refused;
    if (auto refused = check(company.cep, CheckedBox::Cep, catalogue::checkCep))
        return refused;
    if (auto refused = check(company.cnae, CheckedBox::Cnae, checkCnae))
        return refused;
    if (auto refused = check(company.placeUf, CheckedBox::PlaceUf, catalogue::checkUf))
        return refused;
    if (auto refused = check(professional.registration, CheckedBox::Registration,
                             catalogue::checkProfessionalRegistration))
        return refused;
    if (auto refused = check(professional.art, CheckedBox::Art, catalogue::checkArtNumber))
        return refused;
    if (auto refused = check(professional.cpf, CheckedBox::Cpf, catalogue::checkCpf))
        return refused;
    return std::nullopt;
}

std::optional<Refusal> checkConclusions(const store::LaudoRecord &laudo)
{
    for (const store::LaudoAgent &agent : laudo.agents) {
        if (agent.conclusion && !catalogue::isAllowedFor(agent.hazard, *agent.conclusion)) {
            return Refusal{
                CheckedBox::Conclusion,
                QStringLiteral("o agente %1 tem “%2”, que %3 não "
                               "prevê; escolha uma conclusão da lista.")
                    .arg(agent.hazard)
                    .arg(QString::fromUtf8(catalogue::conclusionText(*agent.conclusion)),
                         QString::fromUtf8(catalogue::hazardLegalBasis(agent.hazard).legalBasis)),
                agent.hazard};
        }
    }
    return std::nullopt;
}

} // namespace laudo
