#include "report/ReportWording.h"

#include "grading/GradeBands.h"

#include <QLocale>

#include <iterator>

namespace report {

namespace {

// In the order of grading::kBands, as every table below.
constexpr const char *kLegendLines[] = {
    "Nota 10 - MUITO GRAVE",
    "Nota 08 - GRAVE",
    "Nota 03/05 - ATENÇÃO",
    "Nota 00 - SEM RISCO",
};

// Two lines per band: the first and the second line of the summary.
constexpr Summary kInsalubridade[] = {
    // Class grade 10
    {"Muito Grave - Alta gravidade para Insalubridade. Detectado atividade ou operação com ALTO "
     "POTENCIAL de gerar adicional",
     "trabalhista de insalubridade com percentuais conforme tabela anexa."},
    // Class grade 8
    {"Grave - Gravidade  para Insalubridade. Detectado atividade ou operação com considerável "
     "potencial  de gerar adicional",
     "trabalhista de insalubridade com percentuais conforme tabela anexa."},
    // Class grade 3 or 5
    {"De Atenção - Baixo risco para Insalubridade. Detectado atividade ou operação com "
     "considerável baixo potencial de",
     "gerar adicional trabalhista de insalubridade com percentuais conforme tabela abaixo."},
    // Class grade 0
    {"Sem Risco - Não foram detectadas atividades ou operações com potencial de gerar adicionais "
     "de insalubridade",
     "conforme especificações da NR-15 da Portaria 3214/78."},
};

constexpr Summary kPericulosidade[] = {
    // Class grade 10
    {"Muito Grave  - Alta gravidade para Periculosidade - Detectado atividade ou operação com ALTO "
     "POTENCIAL de gerar",
     "adicional trabalhista Periculosidade equivalente a 30% do salário do funcionário."},
    // Class grade 8
    {"Grave  - Gravidade para Periculosidade - Detectado atividade ou operação com considerável "
     "potencial de gerar",
     "adicional trabalhista Periculosidade equivalente a 30% do salário do funcionário."},
    // Class grade 3 or 5
    {"De Atenção - Baixo risco para Periculosidade. Detectado atividade ou operação com "
     "considerável baixo potencial de gerar",
     "adicional trabalhista Periculosidade equivalente a 30% do salário do funcionário."},
    // Class grade 0
    {"Sem Risco - Não foram detectadas atividades ou operações com potencial de gerar adicional de "
     "periculosidade",
     "conforme especificações da NR-16 da Portaria 3214/78."},
};

static_assert(std::size(kLegendLines) == grading::kBands.size());
static_assert(std::size(kInsalubridade) == grading::kBands.size());
static_assert(std::size(kPericulosidade) == grading::kBands.size());

} // namespace

std::span<const char *const> legendLines()
{
    return kLegendLines;
}

const Summary *classSummary(catalogue::HazardClass hazardClass, int classGrade)
{
    const std::optional<grading::Band> band = grading::bandOf(classGrade);
    if (!band)
        return nullptr;
    const std::size_t index = grading::indexOf(*band);
    return hazardClass == catalogue::HazardClass::Insalubridade ? &kInsalubridade[index]
                                                                : &kPericulosidade[index];
}

QString gradeText(int grade)
{
    const QString digits =
        QStringLiteral("%1").arg(qAbs(static_cast<qint64>(grade)), 2, 10, QLatin1Char('0'));
    return grade < 0 ? QLatin1Char('-') + digits : digits;
}

QString laudoClassName(catalogue::HazardClass hazardClass)
{
    return hazardClass == catalogue::HazardClass::Insalubridade ? QStringLiteral("Insalubridade")
                                                                : QStringLiteral("Periculosidade");
}

QString concludedGrade(catalogue::Conclusion conclusion)
{
    using enum catalogue::Conclusion;
    switch (conclusion) {
    case InsalubreGrauMinimo:
        return QStringLiteral("grau mínimo (10 %)");
    case InsalubreGrauMedio:
        return QStringLiteral("grau médio (20 %)");
    case InsalubreGrauMaximo:
        return QStringLiteral("grau máximo (40 %)");
    case Periculosa:
        return QStringLiteral("periculosa (30 %)");
    case NaoCaracterizada:
    case RequerAvaliacaoQuantitativa:
        break;
    }
    return {};
}

QString writtenDate(const QDate &date)
{
    if (!date.isValid())
        return {};
    const QLocale portuguese(QLocale::Portuguese, QLocale::Brazil);
    const QString day = date.day() == 1 ? QStringLiteral("1º") : QString::number(date.day());
    return QStringLiteral("%1 de %2 de %3")
        .arg(day, portuguese.monthName(date.month(), QLocale::LongFormat).toLower())
        .arg(date.year());
}

} // namespace report
