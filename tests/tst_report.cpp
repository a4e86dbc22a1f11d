// The printed report: what each page carries and where, as drawn on a
// recording page, then as it comes out of the printer page in a PDF file.
#include "catalogue/HazardCatalogue.h"
#include "grading/Grading.h"
#include "report/PrinterPage.h"
#include "report/Report.h"
#include "report/ReportPicture.h"
#include "report/ReportWording.h"
#include "support/PdfTools.h"
#include "support/RecordingPage.h"

#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QSizeF>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <array>

using catalogue::HazardClass;
using report::PageOrientation;
using report::ReportContent;
using testing::RecordingPage;

using Grades = std::array<int, 15>;

namespace {

// Twips per point.
constexpr double kTwipsPerPoint = 20;

// Builds full report content from fifteen grades. Each catalogue hazard's question goes into the
// slot for its number minus one, so hazard 1 fills questions[0] and hazard 15 fills questions[14].
// Both class grades come from the same array through grading::ClassGrade, so a test that wants a
// particular class grade must overwrite that field afterwards. The default date is 20 June 2019,
// which the layout test expects to appear as "Data: 20/06/2019".
ReportContent contentFor(const Grades &grades, const QDate &date = QDate(2019, 6, 20))
{
    ReportContent content;
    content.grades = grades;
    for (const catalogue::Hazard &hazard : catalogue::hazards())
        content.questions[static_cast<std::size_t>(hazard.number - 1)] =
            QString::fromUtf8(hazard.question);
    content.date = date;
    content.insalubridadeGrade = grading::ClassGrade(HazardClass::Insalubridade, grades);
    content.periculosidadeGrade = grading::ClassGrade(HazardClass::Periculosidade, grades);
    return content;
}

// Prints the content onto a fresh recording page and returns everything that was drawn. If the
// page refuses the report, qFatal aborts the whole run instead of failing one test, because every
// caller needs a recording to inspect.
RecordingPage::Recording record(const ReportContent &content)
{
    RecordingPage page;
    const core::Status printed = report::PrintReport(page, content);
    if (!printed)
        qFatal("a recording page refused the report");
    return page.recording();
}

// Keeps the texts of one page in their drawing order, so callers can compare them index by index
// against an expected list.
QList<RecordingPage::Text> textsOn(const RecordingPage::Recording &recording, int page)
{
    QList<RecordingPage::Text> texts;
    for (const RecordingPage::Text &text : recording.texts) {
        if (text.page == page)
            texts.append(text);
    }
    return texts;
}

// One line of the report's font at that size, as the page measures it.
int lineHeight(double size, bool bold)
{
    // A throwaway page set to the report's font, so the height matches the step the report's page
    // takes for a new line. The tests use it to work out the y of texts placed one line below the
    // text before.
    RecordingPage page;
    page.SetFontName(QStringLiteral("arial"));
    page.SetFontSize(size);
    page.SetFontBold(bold);
    return page.lineHeight();
}

// Returns the first or second line of the wording that report::classSummary gives for the class
// and class grade. The layout test calls it only with grade 10.
QString summaryLine(HazardClass hazardClass, int classGrade, bool first)
{
    const report::Summary *summary = report::classSummary(hazardClass, classGrade);
    return QString::fromUtf8(first ? summary->firstLine : summary->secondLine);
}

// Second summary lines are drawn from x 0, and the tests expect them to begin with 55 blanks.
QString blanks55()
{
    return QString(55, QLatin1Char(' '));
}

} // namespace

// The pdf tests read one PDF that initTestCase writes once into pdfDir_. All other tests print
// onto recording pages. popplerMissing_ makes the PDF-reading tests skip instead of fail.
class ReportTest : public QObject {
    Q_OBJECT

    QTemporaryDir pdfDir_;
    // Lies inside pdfDir_, which lives as long as the fixture, so the file stays readable for
    // every test in the run.
    QString pdf_;
    // True when either pdfinfo or pdftotext is not found on the executable search path.
    bool popplerMissing_ = false;

private Q_SLOTS:
    // Runs before every other slot. It sets the default locale to Brazilian Portuguese so any
    // locale-dependent formatting matches the Portuguese texts the tests expect.
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        popplerMissing_ = QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty() ||
                          QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
        // One PDF for the layout checks below.
        QVERIFY(pdfDir_.isValid());
        pdf_ = pdfDir_.filePath(QStringLiteral("report.pdf"));
        // The PDF page is reached through a pointer-like handle and handed to PrintReport as a
        // reference.
        auto page = report::PrinterPage::toPdfFile(pdf_);
        // Uses the same grades as the page-1 layout test, so the PDF words can be checked at the
        // places the recording gives. For example, hazard 1 is graded 10 at y 3000, and the
        // insalubridade summary starting with "Muito" sits at y 5900.
        const core::Status printed =
            report::PrintReport(*page, contentFor({10, 8, 5, 3, 0, 0, 0, 0, 0, 0, 0, 3, 0, 5, 10}));
        // The error is read only when the status failed. On success the message is an empty
        // string.
        QVERIFY2(printed, qPrintable(printed.ok() ? QString() : printed.error().description));
    }

    // Print with false moves x right by the text's width and keeps y. Print with true sends x back
    // to 0 and moves y down one line. Traced here: starting at (1700, 3000), "08" of width w
    // leaves the cursor at (1700+w, 3000). " e mais" is then recorded at (1700+w, 3000) and leaves
    // the cursor at (0, 3000 + lineHeight).
    void printMovesRightOrToTheNextLine()
    {
        RecordingPage page;
        page.SetFontName(QStringLiteral("arial"));
        page.SetCurrentX(1700);
        page.SetCurrentY(3000);
        const int width = page.textWidth(QStringLiteral("08"));
        QVERIFY(width > 0);
        page.Print(QStringLiteral("08"), false);
        QCOMPARE(page.CurrentX(), 1700 + width);
        QCOMPARE(page.CurrentY(), 3000);
        page.Print(QStringLiteral(" e mais"), true);
        QCOMPARE(page.CurrentX(), 0);
        QCOMPARE(page.CurrentY(), 3000 + page.lineHeight());
        const auto texts = page.recording().texts;
        QCOMPARE(texts.size(), 2);
        QCOMPARE(texts[1].x, 1700 + width);
        QCOMPARE(texts[1].y, 3000);
    }

    // Every text of page 1 in drawing order, with its place and font.
    void firstPageCarriesEveryTextAtItsPlace()
    {
        // This sentinel is resolved in the loop below to the previous resolved y plus one line of
        // this entry's own font and weight.
        constexpr int kNextLine = -1; // one line of the row's font below the text before
        struct Expected {
            QString text;
            int x;
            int y;
            double size;
            bool bold;
        };
        // The same grades that initTestCase prints into the PDF.
        const Grades grades{10, 8, 5, 3, 0, 0, 0, 0, 0, 0, 0, 3, 0, 5, 10};
        const QString gradeTexts[15] = {
            QStringLiteral("10"), QStringLiteral("08"), QStringLiteral("05"), QStringLiteral("03"),
            QStringLiteral("00"), QStringLiteral("00"), QStringLiteral("00"), QStringLiteral("00"),
            QStringLiteral("00"), QStringLiteral("00"), QStringLiteral("00"), QStringLiteral("03"),
            QStringLiteral("00"), QStringLiteral("05"), QStringLiteral("10")};
        // Hazards 1 to 10 step 270 twips down from 3000, so hazard 10 sits at 5430. Hazards 11 to
        // 15 restart at 7300, below the Periculosidade heading at 6900, and also step 270.
        const int lineYs[15] = {3000, 3270, 3540, 3810, 4080, 4350, 4620, 4890,
                                5160, 5430, 7300, 7570, 7840, 8110, 8380};
        const ReportContent content = contentFor(grades);

        // Listed in drawing order. Each hazard contributes its two-digit grade at x 1700 and its
        // question at x 2050, on the same y.
        QList<Expected> expected{
            {QStringLiteral("Quvera - Lumbrana"), 1700, 700, 20, true},
            {QStringLiteral("Insalubridade:"), 1700, 2600, 13, true},
        };
        // Takes 1-based inclusive hazard numbers: (1, 10) appends 20 entries, two per hazard.
        auto addHazardLines = [&](int first, int last) {
            for (int i = first - 1; i < last; ++i) {
                expected.append({gradeTexts[i], 1700, lineYs[i], 10, false});
                expected.append(
                    {content.questions[static_cast<std::size_t>(i)], 2050, lineYs[i], 10, false});
            }
        };
        addHazardLines(1, 10);
        // The expected summaries are those for class grade 10, which these grades must yield for
        // both classes.
        expected.append({summaryLine(HazardClass::Insalubridade, 10, true), 1700, 5900, 10, true});
        // The second summary line falls one bold 10-point line below the first, at 5900 plus
        // lineHeight(10, true). It is indented by blanks rather than by x.
        expected.append({blanks55() + summaryLine(HazardClass::Insalubridade, 10, false), 0,
                         kNextLine, 10, true});
        expected.append({QStringLiteral("Periculosidade:"), 1700, 6900, 13, true});
        addHazardLines(11, 15);
        expected.append({summaryLine(HazardClass::Periculosidade, 10, true), 1700, 8900, 10, true});
        expected.append({blanks55() + summaryLine(HazardClass::Periculosidade, 10, false), 0,
                         kNextLine, 10, true});
        // The four legend lines stack from 9500 at x 11700. Each later line is one 8-point line
        // below the one before.
        expected.append({QStringLiteral("Nota 10 - MUITO GRAVE"), 11700, 9500, 8, false});
        expected.append({QStringLiteral("Nota 08 - GRAVE"), 11700, kNextLine, 8, false});
        expected.append({QStringLiteral("Nota 03/05 - ATENÇÃO"), 11700, kNextLine, 8, false});
        expected.append({QStringLiteral("Nota 00 - SEM RISCO"), 11700, kNextLine, 8, false});
        expected.append({QStringLiteral("Data: 20/06/2019"), 1500, 10000, 11, false});
        expected.append({QStringLiteral("Quvera - Lumbrana [Computer Software]. (2019)."), 1500,
                         10500, 8, false});
        expected.append({QStringLiteral("Ref. NRs - Normas Regulamentadoras da Portaria 3214/78 "
                                        "do M.T.E. (Ministério do Trabalho e Emprego)"),
                         1500, kNextLine, 8, false});

        // Comparing the counts first makes a missing or extra text fail here, before the
        // index-by-index checks compare shifted entries.
        const QList<RecordingPage::Text> texts = textsOn(record(content), 1);
        QCOMPARE(texts.size(), expected.size());
        int previousY = 0;
        for (qsizetype i = 0; i < texts.size(); ++i) {
            const Expected &e = expected[i];
            // previousY holds the resolved y, so chained sentinels add up. The legend lines land
            // at 9500, 9500+h, 9500+2h and 9500+3h, with h = lineHeight(8, false).
            const int y = e.y == kNextLine ? previousY + lineHeight(e.size, e.bold) : e.y;
            const RecordingPage::Text &t = texts[i];
            QCOMPARE(t.text, e.text);
            QCOMPARE(t.x, e.x);
            QCOMPARE(t.y, y);
            QCOMPARE(t.fontSize, e.size);
            QCOMPARE(t.bold, e.bold);
            QCOMPARE(t.fontName, QStringLiteral("arial"));
            previousY = y;
        }
    }

    void boxesPicturesAndPages()
    {
        // All-zero grades: the boxes, pictures, orientations and page count checked here are
        // expected regardless of grades. Boxes appear only on page 1, and the two legal pictures
        // only on page 2.
        const RecordingPage::Recording recording = record(contentFor({}));
        const QList<RecordingPage::Box> boxes{
            {1, 1500, 2500, 14800, 5800},
            {1, 1500, 6800, 14800, 8800},
            {1, 11500, 9400, 13700, 10300},
        };
        QCOMPARE(recording.boxes, boxes);
        const QList<RecordingPage::Picture> pictures{
            {1, QStringLiteral(":/logo.svg"), QRect(12000, 300, 4000, 2200)},
            {2, QStringLiteral(":/report/nr15-table.svg"), QRect(2000, 1000, 8000, 8500)},
            {2, QStringLiteral(":/report/nr16-paragraph.svg"), QRect(2000, 10000, 8000, 1500)},
        };
        QCOMPARE(recording.pictures, pictures);
        // Each recorded picture path must load as a valid SVG, so the names also point at real
        // resources.
        for (const RecordingPage::Picture &picture : pictures)
            QVERIFY2(QSvgRenderer(picture.picture).isValid(), qPrintable(picture.picture));
        // Page 1 is landscape and page 2 is portrait, which the PDF test checks again as 842 x 595
        // and 595 x 842 points.
        QCOMPARE(recording.orientations,
                 QList<PageOrientation>({PageOrientation::Landscape, PageOrientation::Portrait}));
        // Page 2 carries its texts only inside its pictures, never as texts drawn by the report
        // itself.
        QVERIFY(textsOn(recording, 2).isEmpty());
        QVERIFY(recording.ended);
    }

    // Two digits is a minimum width, not a cut. Grades outside the usual ones still print: -3
    // becomes "-03" and 100 becomes "100".
    void gradeIsPrintedWithTwoDigits_data()
    {
        QTest::addColumn<int>("grade");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0 << QStringLiteral("00");
        QTest::newRow("3") << 3 << QStringLiteral("03");
        QTest::newRow("5") << 5 << QStringLiteral("05");
        QTest::newRow("8") << 8 << QStringLiteral("08");
        QTest::newRow("10") << 10 << QStringLiteral("10");
        QTest::newRow("7, in no band") << 7 << QStringLiteral("07");
        QTest::newRow("negative") << -3 << QStringLiteral("-03");
        QTest::newRow("three digits") << 100 << QStringLiteral("100");
    }

    // Sets hazard 1 and hazard 15 to the grade and looks the grade up by position: x 1700 at y
    // 3000 for hazard 1 and at y 8380 for hazard 15. Finding it by place keeps the check
    // independent of which summaries the changed class grades produce.
    void gradeIsPrintedWithTwoDigits()
    {
        QFETCH(int, grade);
        QFETCH(QString, text);
        Grades grades{};
        grades[0] = grade;
        grades[14] = grade;
        const QList<RecordingPage::Text> texts = textsOn(record(contentFor(grades)), 1);
        for (const int y : {3000, 8380}) {
            const auto found = std::find_if(texts.begin(), texts.end(),
                                            [y](const auto &t) { return t.x == 1700 && t.y == y; });
            QVERIFY(found != texts.end());
            QCOMPARE(found->text, text);
        }
    }

    // An empty "second" means the class grade has no summary, as with 7. firstStart is only a
    // prefix of the first line.
    void summaryFollowsTheClassGrade_data()
    {
        QTest::addColumn<HazardClass>("hazardClass");
        QTest::addColumn<int>("classGrade");
        QTest::addColumn<QString>("firstStart");
        QTest::addColumn<QString>("second"); // empty: no summary at all
        const auto insalubridade = HazardClass::Insalubridade;
        const auto periculosidade = HazardClass::Periculosidade;
        const QString attentionInsalubridade = QStringLiteral(
            "gerar adicional trabalhista de insalubridade com percentuais conforme tabela abaixo.");
        const QString graveInsalubridade =
            QStringLiteral("trabalhista de insalubridade com percentuais conforme tabela anexa.");
        const QString periculosidadePay = QStringLiteral(
            "adicional trabalhista Periculosidade equivalente a 30% do salário do funcionário.");
        QTest::newRow("insalubridade 0")
            << insalubridade << 0 << QStringLiteral("Sem Risco - Não foram detectadas")
            << QStringLiteral("conforme especificações da NR-15 da Portaria 3214/78.");
        QTest::newRow("insalubridade 3")
            << insalubridade << 3 << QStringLiteral("De Atenção - Baixo risco para Insalubridade.")
            << attentionInsalubridade;
        QTest::newRow("insalubridade 5")
            << insalubridade << 5 << QStringLiteral("De Atenção - Baixo risco para Insalubridade.")
            << attentionInsalubridade;
        QTest::newRow("insalubridade 8")
            << insalubridade << 8 << QStringLiteral("Grave - Gravidade  para Insalubridade.")
            << graveInsalubridade;
        QTest::newRow("insalubridade 10")
            << insalubridade << 10
            << QStringLiteral("Muito Grave - Alta gravidade para Insalubridade.")
            << graveInsalubridade;
        QTest::newRow("insalubridade 7") << insalubridade << 7 << QString() << QString();
        QTest::newRow("periculosidade 0")
            << periculosidade << 0 << QStringLiteral("Sem Risco - Não foram detectadas")
            << QStringLiteral("conforme especificações da NR-16 da Portaria 3214/78.");
        QTest::newRow("periculosidade 3")
            << periculosidade << 3
            << QStringLiteral("De Atenção - Baixo risco para Periculosidade.") << periculosidadePay;
        QTest::newRow("periculosidade 5")
            << periculosidade << 5
            << QStringLiteral("De Atenção - Baixo risco para Periculosidade.") << periculosidadePay;
        QTest::newRow("periculosidade 8")
            << periculosidade << 8 << QStringLiteral("Grave  - Gravidade para Periculosidade")
            << periculosidadePay;
        QTest::newRow("periculosidade 10")
            << periculosidade << 10
            << QStringLiteral("Muito Grave  - Alta gravidade para Periculosidade")
            << periculosidadePay;
        QTest::newRow("periculosidade 7") << periculosidade << 7 << QString() << QString();
    }

    // Overwrites the class grade after contentFor has derived it from all-zero grades, so the
    // choice of summary is tested apart from the grading.
    void summaryFollowsTheClassGrade()
    {
        QFETCH(HazardClass, hazardClass);
        QFETCH(int, classGrade);
        QFETCH(QString, firstStart);
        QFETCH(QString, second);
        ReportContent content = contentFor({});
        const bool insalubridade = hazardClass == HazardClass::Insalubridade;
        (insalubridade ? content.insalubridadeGrade : content.periculosidadeGrade) = classGrade;
        // The summary sits at 5900 or 8900. The 600-twip window below holds both bold lines and
        // ends before the Periculosidade heading at 6900 and before the legend at 9500.
        const int summaryY = insalubridade ? 5900 : 8900;

        // The summary lines are the only bold 10-point texts below the hazard lines.
        QList<RecordingPage::Text> summary;
        for (const RecordingPage::Text &t : textsOn(record(content), 1)) {
            // The hazard lines are not bold and the headings are 13 point, so this filter keeps
            // only summary lines.
            if (t.bold && t.fontSize == 10 && t.y >= summaryY && t.y < summaryY + 600)
                summary.append(t);
        }
        if (second.isEmpty()) {
            QVERIFY(summary.isEmpty());
            return;
        }
        QCOMPARE(summary.size(), 2);
        QVERIFY2(summary[0].text.startsWith(firstStart), qPrintable(summary[0].text));
        QCOMPARE(summary[0].x, 1700);
        QCOMPARE(summary[0].y, summaryY);
        QCOMPARE(summary[1].text, blanks55() + second);
        QCOMPARE(summary[1].x, 0);
        QCOMPARE(summary[1].y, summaryY + lineHeight(10, true));
    }

    // Day and month are zero-padded, and the order is day/month/year: 5 January 2031 prints as
    // "Data: 05/01/2031".
    void dateIsTheDayGiven_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("text");
        QTest::newRow("20 June 2019") << QDate(2019, 6, 20) << QStringLiteral("Data: 20/06/2019");
        QTest::newRow("5 January 2031") << QDate(2031, 1, 5) << QStringLiteral("Data: 05/01/2031");
    }

    void dateIsTheDayGiven()
    {
        QFETCH(QDate, date);
        QFETCH(QString, text);
        // The date line is found by its place, (1500, 10000).
        const QList<RecordingPage::Text> texts = textsOn(record(contentFor({}, date)), 1);
        const auto found = std::find_if(texts.begin(), texts.end(),
                                        [](const auto &t) { return t.x == 1500 && t.y == 10000; });
        QVERIFY(found != texts.end());
        QCOMPARE(found->text, text);
    }

    // Printing must be deterministic: two recordings of the same content compare equal in full.
    void twoPrintsAreIdentical()
    {
        const ReportContent content = contentFor({0, 0, 8, 0, 0, 0, 0, 0, 0, 0, 10, 0, 0, 0, 0});
        const RecordingPage::Recording first = record(content);
        QVERIFY(record(content) == first);
        // What was compared is the report, grades and all, not an empty page.
        const QList<RecordingPage::Text> texts = textsOn(first, 1);
        const auto printedAt = [&texts](const QString &text, int y) {
            return std::any_of(texts.begin(), texts.end(), [&](const RecordingPage::Text &t) {
                return t.text == text && t.x == 1700 && t.y == y;
            });
        };
        // Hazard 3, graded 8, lies two 270-twip rows below 3000, at 3540. Hazard 11, graded 10, is
        // the first Periculosidade row, at 7300.
        QVERIFY(printedAt(QStringLiteral("08"), 3000 + 2 * 270));
        QVERIFY(printedAt(QStringLiteral("10"), 7300));
    }

    // Reads the sizes of pages 1 and 2 of the shared PDF. 842 x 595 points is A4 on its side, and
    // 595 x 842 is A4 upright.
    void pdfPagesHaveTheirOrientation()
    {
        if (popplerMissing_)
            QSKIP("pdfinfo and pdftotext (poppler-utils) are needed to read the PDF");
        const QString info = testing::runTool(QStringLiteral("pdfinfo"),
                                              {QStringLiteral("-f"), QStringLiteral("1"),
                                               QStringLiteral("-l"), QStringLiteral("2"), pdf_});
        QCOMPARE(testing::pdfPageCount(info), 2);
        const QList<QSizeF> sizes = testing::pdfPageSizes(info);
        QCOMPARE(sizes.size(), 2);
        QCOMPARE(qRound(sizes[0].width()), 842);
        QCOMPARE(qRound(sizes[0].height()), 595);
        QCOMPARE(qRound(sizes[1].width()), 595);
        QCOMPARE(qRound(sizes[1].height()), 842);
    }

    // Twips in the PDF are counted from the sheet's corner; the top of a word is
    // the top of its text line.
    void pdfWordsStandWhereDrawn_data()
    {
        // The places are given in twips, as drawn, and are divided by 20 to get points. For
        // example, the title at (1700, 700) is expected near (85, 35) pt.
        QTest::addColumn<QString>("word");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::newRow("title") << QStringLiteral("Quvera") << 1700 << 700;
        QTest::newRow("insalubridade heading") << QStringLiteral("Insalubridade:") << 1700 << 2600;
        QTest::newRow("grade of hazard 1") << QStringLiteral("10") << 1700 << 3000;
        QTest::newRow("question of hazard 1") << QStringLiteral("Possui") << 2050 << 3000;
        QTest::newRow("insalubridade summary") << QStringLiteral("Muito") << 1700 << 5900;
        QTest::newRow("periculosidade heading")
            << QStringLiteral("Periculosidade:") << 1700 << 6900;
        QTest::newRow("question of hazard 15") << QStringLiteral("Atividades") << 2050 << 8380;
        QTest::newRow("legend") << QStringLiteral("Nota") << 11700 << 9500;
        QTest::newRow("date") << QStringLiteral("Data:") << 1500 << 10000;
        QTest::newRow("citation") << QStringLiteral("Quvera") << 1500 << 10500;
    }

    void pdfWordsStandWhereDrawn()
    {
        if (popplerMissing_)
            QSKIP("pdfinfo and pdftotext (poppler-utils) are needed to read the PDF");
        QFETCH(QString, word);
        QFETCH(int, x);
        QFETCH(int, y);
        // Both axes allow 3 points either way.
        constexpr double kTolerance = 3; // points
        // The static local means the PDF words are extracted once and shared by every data row of
        // this test.
        static const QList<testing::PdfWord> words = testing::pdfWords(pdf_);
        QVERIFY(!words.isEmpty());
        const double wantedLeft = x / kTwipsPerPoint;
        const double wantedTop = y / kTwipsPerPoint;
        bool found = false;
        QStringList near;
        for (const testing::PdfWord &w : words) {
            if (w.page != 1 || w.text != word)
                continue;
            // A word printed more than once, such as "Quvera" in the title and the citation,
            // passes if any one occurrence is close enough. The other occurrences appear only in
            // the failure message.
            found = found || (qAbs(w.left - wantedLeft) <= kTolerance &&
                              qAbs(w.top - wantedTop) <= kTolerance);
            near.append(QStringLiteral("(%1, %2)").arg(w.left).arg(w.top));
        }
        QVERIFY2(found, qPrintable(QStringLiteral("%1 not at (%2, %3) pt; found at %4")
                                       .arg(word)
                                       .arg(wantedLeft)
                                       .arg(wantedTop)
                                       .arg(near.join(QStringLiteral(" ")))));
    }

    // The legal tables on page 2 are pictures whose texts stay texts in the
    // document: readable, and at the place their picture gives them. Places in
    // picture units: the NR-15 table is 624 x 663 units over 8000 x 8500
    // twips from (2000, 1000), the NR-16 paragraph 627 x 91 units over
    // 8000 x 1500 twips from (2000, 10000).
    void pictureTextsStayTexts_data()
    {
        // x and baseline are in picture units, and x is the word's centre when centred is set. The
        // test maps them into page points.
        QTest::addColumn<QString>("word");
        QTest::addColumn<double>("x"); // start, or centre when centred
        QTest::addColumn<double>("baseline");
        QTest::addColumn<bool>("centred");
        QTest::addColumn<bool>("nr16");
        QTest::newRow("NR-15 row text")
            << QStringLiteral("Níveis") << 82.0 << 118.0 << false << false;
        QTest::newRow("NR-15 italic")
            << QStringLiteral("(Revogado)") << 82.0 << 226.0 << false << false;
        QTest::newRow("NR-15 centred heading")
            << QStringLiteral("Percentual") << 556.0 << 84.0 << true << false;
        QTest::newRow("NR-16 last line")
            << QStringLiteral("participação") << 16.0 << 72.0 << false << true;
    }

    void pictureTextsStayTexts()
    {
        if (popplerMissing_)
            QSKIP("pdfinfo and pdftotext (poppler-utils) are needed to read the PDF");
        QFETCH(QString, word);
        QFETCH(double, x);
        QFETCH(double, baseline);
        QFETCH(bool, centred);
        QFETCH(bool, nr16);
        // Worked example for "Níveis": x 82 maps to 2000 + 82 × 8000 / 624 ≈ 3051.3 twips, about
        // 152.6 pt. Baseline 118 maps to 1000 + 118 × 8500 / 663 ≈ 2512.8 twips, about 125.6 pt.
        const QRectF twips =
            nr16 ? QRectF(2000, 10000, 8000, 1500) : QRectF(2000, 1000, 8000, 8500);
        const QSizeF units = nr16 ? QSizeF(627, 91) : QSizeF(624, 663);
        const double wantedX = (twips.left() + x * twips.width() / units.width()) / kTwipsPerPoint;
        const double baselinePt =
            (twips.top() + baseline * twips.height() / units.height()) / kTwipsPerPoint;
        // A separate static from the one above, so the words are extracted once more for this
        // test's rows.
        static const QList<testing::PdfWord> words = testing::pdfWords(pdf_);
        QStringList seen;
        for (const testing::PdfWord &w : words) {
            if (w.page != 2 || w.text != word)
                continue;
            // Centred words compare the midpoint of their left and right edges against x. Others
            // compare their left edge.
            const double at = centred ? (w.left + w.right) / 2 : w.left;
            seen.append(QStringLiteral("(%1, %2)").arg(at).arg(w.top));
            // The word's top lies above its baseline by less than a line.
            if (qAbs(at - wantedX) <= 2 && w.top < baselinePt && w.top > baselinePt - 12)
                return;
        }
        // Reached only when no occurrence on page 2 was within 2 points of x with its top within
        // 12 points above the baseline. The message lists every occurrence that was seen.
        QFAIL(qPrintable(QStringLiteral("%1 not at (%2, above %3) pt on page 2; found at %4")
                             .arg(word)
                             .arg(wantedX)
                             .arg(baselinePt)
                             .arg(seen.join(QStringLiteral(" ")))));
    }

    // Texts the painter can draw exactly as the SVG renderer would are taken
    // out of the picture; a picture with any other text goes whole to the
    // renderer, so nothing is lost or drawn twice.
    void pictureTextsTakenOnlyWhenPlain_data()
    {
        // body goes inside a 10 × 10 SVG root, and rootAttributes are appended to the root tag.
        // texts is how many texts ReportPicture should take out of the picture.
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("rootAttributes");
        QTest::addColumn<int>("texts");
        const QByteArray plain = "<rect width='10' height='10' fill='#fff'/>"
                                 "<text x='5' y='9' font-family='Arial' font-size='11.5' "
                                 "font-weight='bold' fill='#1a1a1a' text-anchor='middle'>A  "
                                 "b</text><text x='1' y='2' font-family='Arial' font-size='8' "
                                 "font-style='italic' fill='#000'>c</text>";
        // Both texts qualify. The first also checks that runs of blanks collapse, a fractional
        // font size is handled, and middle anchoring carries over.
        QTest::newRow("plain") << plain << QByteArray() << 2;
        // Each row below breaks the plain case in one way and expects zero texts. "style sheet"
        // and "font on the root" reuse the plain body, so one unsuitable feature anywhere makes
        // the picture give up all its texts, not just the text it touches.
        QTest::newRow("tspan") << QByteArray("<text x='1' y='2' font-family='Arial' "
                                             "font-size='8' fill='#000'>a<tspan>b</tspan></text>")
                               << QByteArray() << 0;
        QTest::newRow("in a group") << QByteArray("<g><text x='1' y='2' font-family='Arial' "
                                                  "font-size='8' fill='#000'>a</text></g>")
                                    << QByteArray() << 0;
        QTest::newRow("transform") << QByteArray("<text x='1' y='2' transform='rotate(90)' "
                                                 "font-family='Arial' font-size='8' "
                                                 "fill='#000'>a</text>")
                                   << QByteArray() << 0;
        QTest::newRow("no fill") << QByteArray("<text x='1' y='2' font-family='Arial' "
                                               "font-size='8'>a</text>")
                                 << QByteArray() << 0;
        QTest::newRow("no font") << QByteArray("<text x='1' y='2' font-size='8' "
                                               "fill='#000'>a</text>")
                                 << QByteArray() << 0;
        QTest::newRow("style sheet")
            << QByteArray("<style>text { fill: red; }</style>") + plain << QByteArray() << 0;
        QTest::newRow("font on the root") << plain << QByteArray(" font-family='Courier'") << 0;
    }

    // Writes the SVG to a temporary file and loads it through ReportPicture, as the report loads
    // its own pictures.
    void pictureTextsTakenOnlyWhenPlain()
    {
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, rootAttributes);
        QFETCH(int, texts);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("picture.svg"));
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write("<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10' "
                  "viewBox='0 0 10 10'" +
                  rootAttributes + ">" + body + "</svg>");
        out.close();

        const report::ReportPicture picture(file);
        QVERIFY(picture.isValid());
        // For the plain case: "A  b" becomes "A b", the anchor is taken from x and y, middle maps
        // to AlignHCenter, 11.5 becomes pixel size 11, bold and the fill colour carry over, and
        // the second text is italic.
        QCOMPARE(picture.texts().size(), texts);
        if (texts == 2) {
            const report::ReportPicture::Text &first = picture.texts().first();
            QCOMPARE(first.text, QStringLiteral("A b"));
            QCOMPARE(first.anchor, QPointF(5, 9));
            QCOMPARE(first.alignment, Qt::AlignHCenter);
            QCOMPARE(first.font.pixelSize(), 11);
            QVERIFY(first.font.bold());
            QCOMPARE(first.fill, QColor(0x1a, 0x1a, 0x1a));
            QVERIFY(picture.texts().last().font.italic());
        }
    }

    // A path that cannot be read yields a picture that reports itself as invalid.
    void unreadablePictureIsNotValid()
    {
        QVERIFY(!report::ReportPicture(QStringLiteral(":/no-such-picture.svg")).isValid());
    }

    // The PDF path lies in a folder that does not exist. Printing must return kPrintFailed with a
    // non-empty description and must leave no file behind.
    void refusedDocumentIsReported()
    {
        const QString unwritable = pdfDir_.filePath(QStringLiteral("no-such-folder/report.pdf"));
        auto page = report::PrinterPage::toPdfFile(unwritable);
        const core::Status printed = report::PrintReport(*page, contentFor({}));
        QVERIFY(!printed);
        QCOMPARE(printed.error().code, report::kPrintFailed);
        QVERIFY(!printed.error().description.isEmpty());
        QVERIFY(!QFile::exists(unwritable));
    }
};

// Generates main. It runs initTestCase first, then each private slot in declaration order, with
// each _data slot feeding the test of the same name.
QTEST_MAIN(ReportTest)
#include "tst_report.moc"
