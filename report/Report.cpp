#include "report/Report.h"

#include "report/LaudoPages.h"
#include "report/ReportPage.h"
#include "report/ReportWording.h"

#include <QLocale>

namespace report {

namespace {

constexpr int kHazardLineStep = 270;
constexpr int kGradeX = 1700;
constexpr int kQuestionX = 2050;

void printHazardLines(ReportPage &page, const ReportContent &content, int firstHazard,
                      int lastHazard, int firstY)
{
    for (int hazard = firstHazard; hazard <= lastHazard; ++hazard) {
        const auto index = static_cast<std::size_t>(hazard - 1);
        const int y = firstY + kHazardLineStep * (hazard - firstHazard);
        page.SetCurrentX(kGradeX);
        page.SetCurrentY(y);
        page.Print(gradeText(content.grades[index]), false);
        page.SetCurrentX(kQuestionX);
        page.Print(content.questions[index], false);
    }
}

// The first line at the print position; the second from the left edge of the
// next line, pushed right by 55 blanks.
void printSummary(ReportPage &page, catalogue::HazardClass hazardClass, int classGrade)
{
    const Summary *summary = classSummary(hazardClass, classGrade);
    if (summary == nullptr)
        return;
    page.Print(QString::fromUtf8(summary->firstLine), true);
    page.Print(QString(55, QLatin1Char(' ')) + QString::fromUtf8(summary->secondLine), true);
}

void printHeading(ReportPage &page, const QString &heading)
{
    page.SetFontSize(13);
    page.SetFontBold(true);
    page.Print(heading, true);
    page.SetFontSize(10);
    page.SetFontBold(false);
}

} // namespace

bool hasLaudoPages(const ReportContent &content)
{
    return content.laudo != store::LaudoRecord{};
}

core::Status PrintReport(ReportPage &page, const ReportContent &content)
{
    // Page 1, landscape: grades, summaries, legend, date and references.
    page.SetOrientation(PageOrientation::Landscape);
    page.SetFontName(QStringLiteral("arial"));

    page.PaintPicture(QString::fromLatin1(kLogoPicture), 12000, 300, 4000, 2200);

    page.SetCurrentX(1700);
    page.SetCurrentY(700);
    page.SetFontSize(20);
    page.SetFontBold(true);
    page.Print(QStringLiteral("Quvera - Lumbrana"), true);
    page.SetFontBold(false);

    page.DrawBox(1500, 2500, 14800, 5800);
    page.DrawBox(1500, 6800, 14800, 8800);

    page.SetCurrentX(1700);
    page.SetCurrentY(2600);
    printHeading(page, QStringLiteral("Insalubridade:"));
    printHazardLines(page, content, 1, 10, 3000);

    page.SetFontBold(true);
    page.SetCurrentX(1700);
    page.SetCurrentY(5900);
    printSummary(page, catalogue::HazardClass::Insalubridade, content.insalubridadeGrade);
    page.SetFontBold(false);

    page.SetCurrentY(6900);
    page.SetCurrentX(1700);
    printHeading(page, QStringLiteral("Periculosidade:"));
    printHazardLines(page, content, 11, 15, 7300);

    page.SetFontBold(true);
    page.SetCurrentX(1700);
    page.SetCurrentY(8900);
    printSummary(page, catalogue::HazardClass::Periculosidade, content.periculosidadeGrade);
    page.SetFontBold(false);

    page.DrawBox(11500, 9400, 13700, 10300);
    page.SetFontSize(8);
    page.SetCurrentY(9500);
    for (const char *line : legendLines()) {
        page.SetCurrentX(11700);
        page.Print(QString::fromUtf8(line), true);
    }

    page.SetCurrentX(1500);
    page.SetCurrentY(10000);
    page.SetFontSize(11);
    page.Print(QStringLiteral("Data: ") + QLocale().toString(content.date, QLocale::ShortFormat),
               true);

    page.SetCurrentX(1500);
    page.SetCurrentY(10500);
    page.SetFontSize(8);
    page.Print(QStringLiteral("Quvera - Lumbrana [Computer Software]. (2019)."), true);
    page.SetCurrentX(1500);
    page.Print(QStringLiteral("Ref. NRs - Normas Regulamentadoras da Portaria 3214/78 do M.T.E. "
                              "(Ministério do Trabalho e Emprego)"),
               true);
    // In the free space under the references, in their font.
    if (!content.signatureLine.isEmpty()) {
        page.SetCurrentX(1500);
        page.SetCurrentY(11100);
        page.Print(content.signatureLine, true);
    }

    // Page 2, portrait: the legal tables the summaries refer to.
    page.NewPage();
    page.SetOrientation(PageOrientation::Portrait);
    page.PaintPicture(QString::fromLatin1(kInsalubridadeTablePicture), 2000, 1000, 8000, 8500);
    page.PaintPicture(QString::fromLatin1(kPericulosidadePicture), 2000, 10000, 8000, 1500);

    // The laudo, laid out whole before its first page so that each page can
    // say how many there are.
    if (hasLaudoPages(content)) {
        const std::vector<LaudoPage> laudo = layOutLaudo(page, content);
        constexpr int kPagesBefore = 2;
        drawLaudoPages(page, laudo, kPagesBefore + 1,
                       kPagesBefore + static_cast<int>(laudo.size()));
    }

    return page.EndDoc();
}

} // namespace report
