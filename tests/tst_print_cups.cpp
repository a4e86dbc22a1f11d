// The report through a real print queue: a private CUPS scheduler with a PDF
// printer, printed by the program's own print path.
#include "catalogue/HazardCatalogue.h"
#include "grading/Grading.h"
#include "report/PrinterPage.h"
#include "report/Report.h"
#include "support/CupsServer.h"
#include "support/PdfTools.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QLocale>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSizeF>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTransform>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>

namespace {

const QString kPrinter = QStringLiteral("QuveraPDF");
const QString kRefusingPrinter = QStringLiteral("QuveraParada");

report::ReportContent reportContent()
{
    std::array<int, 15> grades{};
    grades[0] = 10;
    report::ReportContent content;
    content.grades = grades;
    for (const catalogue::Hazard &hazard : catalogue::hazards())
        content.questions[static_cast<std::size_t>(hazard.number - 1)] =
            QString::fromUtf8(hazard.question);
    content.date = QDate(2019, 6, 20);
    content.insalubridadeGrade = grading::ClassGrade(catalogue::HazardClass::Insalubridade, grades);
    content.periculosidadeGrade =
        grading::ClassGrade(catalogue::HazardClass::Periculosidade, grades);
    return content;
}

constexpr double kTwipsPerPoint = 20;
constexpr int kMarginPoints = 36;
const QString kMarginPrinter = QStringLiteral("QuveraMargem");

// One report through a queue: the document the program sent, and what the
// queue's PostScript step and cups-pdf made of it, both copied into `dir`.
struct PrintedReport {
    QString sent;
    QString printed;
};

std::optional<PrintedReport> printReport(testing::CupsServer &server, const QString &queue,
                                         const QTemporaryDir &dir, QString *why)
{
    // A name of its own, to find this job's file among earlier ones.
    const QString token = QStringLiteral("t%1x%2")
                              .arg(QCoreApplication::applicationPid())
                              .arg(QDateTime::currentMSecsSinceEpoch());
    const qsizetype documentsBefore = server.jobDocuments().size();
    auto page = report::PrinterPage::onPrinter(queue, report::reportDocumentName() +
                                                          QLatin1Char(' ') + token);
    const core::Status printed = report::PrintReport(*page, reportContent());
    if (!printed) {
        *why = printed.error().description;
        return std::nullopt;
    }
    if (!server.waitUntilJobsDone(60000, why))
        return std::nullopt;
    const QStringList documents = server.jobDocuments();
    const QDir out(testing::CupsServer::pdfOutputFolder());
    const QStringList files = out.entryList({QStringLiteral("*%1*.pdf").arg(token)}, QDir::Files);
    if (documents.size() != documentsBefore + 1 || files.size() != 1) {
        *why = QStringLiteral("%1 new documents in the spool, %2 printed files")
                   .arg(documents.size() - documentsBefore)
                   .arg(files.size());
        return std::nullopt;
    }
    PrintedReport report{dir.filePath(token + QStringLiteral("-sent.pdf")),
                         dir.filePath(token + QStringLiteral("-printed.pdf"))};
    QFile::copy(documents.last(), report.sent);
    QFile::rename(out.filePath(files.first()), report.printed);
    return report;
}

// Images of a PDF page as `pdfimages -list` lists them, with the area each
// covers at its resolution, in square points.
QList<double> imageAreas(const QString &pdf, int page)
{
    const QString list =
        testing::runTool(QStringLiteral("pdfimages"),
                         {QStringLiteral("-list"), QStringLiteral("-f"), QString::number(page),
                          QStringLiteral("-l"), QString::number(page), pdf});
    static const QRegularExpression row(
        QStringLiteral("^\\s*\\d+\\s+\\d+\\s+\\S+\\s+(\\d+)\\s+(\\d+)\\s+"
                       "(?:\\S+\\s+){6}\\d+\\s+\\d+\\s+(\\d+)\\s+(\\d+)"),
        QRegularExpression::MultilineOption);
    QList<double> areas;
    for (auto it = row.globalMatch(list); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const double width = m.captured(1).toDouble() * 72 / m.captured(3).toDouble();
        const double height = m.captured(2).toDouble() * 72 / m.captured(4).toDouble();
        areas.append(width * height);
    }
    return areas;
}

// A page of a PDF drawn in grey at 36 dots an inch (2 pt a dot).
QImage pageImage(const QString &pdf, int page)
{
    return testing::pdfPageImage(pdf, page, 36, true).convertToFormat(QImage::Format_Grayscale8);
}

// For each cell of 6 x 6 dots, whether any dot in it is dark.
QList<bool> inkedCells(const QImage &image)
{
    constexpr int kCell = 6;
    QList<bool> cells;
    for (int top = 0; top < image.height(); top += kCell) {
        for (int left = 0; left < image.width(); left += kCell) {
            bool ink = false;
            for (int y = top; y < qMin(top + kCell, image.height()) && !ink; ++y) {
                const uchar *line = image.constScanLine(y);
                for (int x = left; x < qMin(left + kCell, image.width()) && !ink; ++x)
                    ink = line[x] < 224;
            }
            cells.append(ink);
        }
    }
    return cells;
}

} // namespace

class PrintCupsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<testing::CupsServer> server_;
    QTemporaryDir outDir_;

private Q_SLOTS:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        const QString reason = testing::CupsServer::unavailableReason();
        if (!reason.isEmpty())
            QSKIP(qPrintable(reason));
        if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdfinfo and pdftotext (poppler-utils) are needed to read the printed PDF");

        server_ = std::make_unique<testing::CupsServer>();
        QString why;
        QVERIFY2(server_->start(&why), qPrintable(why));
        // Every print of this process goes to the private scheduler; set before
        // the first printer is made, as the print system reads it only once.
        qputenv("CUPS_SERVER", server_->address().toLocal8Bit());
        QVERIFY2(server_->addPdfPrinter(kPrinter, &why), qPrintable(why));
        QVERIFY2(server_->addPdfPrinter(kRefusingPrinter, &why), qPrintable(why));
        QVERIFY2(server_->addPdfPrinter(kMarginPrinter, &why, kMarginPoints), qPrintable(why));
        QVERIFY2(server_->refuseJobs(kRefusingPrinter, &why), qPrintable(why));
    }

    void cleanupTestCase() { server_.reset(); }

    void reportComesOutOfThePrinter()
    {
        QElapsedTimer elapsed;
        elapsed.start();
        QString why;
        const auto report = printReport(*server_, kPrinter, outDir_, &why);
        QVERIFY2(report, qPrintable(why));

        // The document as the program handed it to the print system: both pages,
        // each in its orientation, and the report's texts.
        const QString sentInfo = testing::runTool(
            QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"),
                                        QStringLiteral("-l"), QStringLiteral("2"), report->sent});
        QVERIFY2(testing::pdfPageCount(sentInfo) == 2, qPrintable(sentInfo));
        const QList<QSizeF> sizes = testing::pdfPageSizes(sentInfo);
        QCOMPARE(sizes.size(), 2);
        QVERIFY2(sizes[0].width() > sizes[0].height(), "page 1 is not landscape");
        QVERIFY2(sizes[1].width() < sizes[1].height(), "page 2 is not portrait");
        const QString text =
            testing::runTool(QStringLiteral("pdftotext"), {report->sent, QStringLiteral("-")});
        for (const QString &expected :
             {QStringLiteral("Quvera - Lumbrana"), QStringLiteral("Insalubridade:"),
              QStringLiteral("Periculosidade:"), QStringLiteral("Nota 10 - MUITO GRAVE"),
              QStringLiteral("Data: 20/06/2019")})
            QVERIFY2(text.contains(expected), qPrintable(expected));

        const QString info = testing::runTool(QStringLiteral("pdfinfo"), {report->printed});
        QVERIFY2(testing::pdfPageCount(info) == 2, qPrintable(info));
        qInfo("printed through CUPS in %lld ms", elapsed.elapsed());
    }

    // Twips count from the corner of the area the printer can print: the whole
    // sheet on one queue, 36 pt in from every edge on the other.
    void pageOneStartsAtThePrintableCorner_data()
    {
        QTest::addColumn<QString>("queue");
        QTest::addColumn<int>("margin");
        QTest::newRow("whole sheet") << kPrinter << 0;
        QTest::newRow("36 pt margins") << kMarginPrinter << kMarginPoints;
    }

    void pageOneStartsAtThePrintableCorner()
    {
        QFETCH(QString, queue);
        QFETCH(int, margin);
        QString why;
        const auto report = printReport(*server_, queue, outDir_, &why);
        QVERIFY2(report, qPrintable(why));
        const QList<testing::PdfWord> words = testing::pdfWords(report->sent);
        struct Place {
            const char *word;
            int x;
            int y;
        };
        for (const Place &place : {Place{"Quvera", 1700, 700}, Place{"Insalubridade:", 1700, 2600},
                                   Place{"Periculosidade:", 1700, 6900}, Place{"Nota", 11700, 9500},
                                   Place{"Data:", 1500, 10000}}) {
            const double left = margin + place.x / kTwipsPerPoint;
            const double top = margin + place.y / kTwipsPerPoint;
            QStringList seen;
            bool found = false;
            for (const testing::PdfWord &w : words) {
                if (w.page != 1 || w.text != QLatin1String(place.word))
                    continue;
                seen.append(QStringLiteral("(%1, %2)").arg(w.left).arg(w.top));
                found = found || (qAbs(w.left - left) <= 1 && qAbs(w.top - top) <= 2);
            }
            QVERIFY2(found, qPrintable(QStringLiteral("%1 not at (%2, %3) pt; found at %4")
                                           .arg(QLatin1String(place.word))
                                           .arg(left)
                                           .arg(top)
                                           .arg(seen.join(QLatin1Char(' ')))));
        }
    }

    // Through the queue's PostScript step both pages stay drawings: no page
    // becomes one picture, and everything the program sent comes out where it
    // was sent, page 1 turned onto the portrait sheet. (The step redraws the
    // letters as glyphs of its own without their characters, so what came out
    // is compared by where it has ink, not read back as text.)
    void printedPagesStayVector()
    {
        QString why;
        const auto report = printReport(*server_, kPrinter, outDir_, &why);
        QVERIFY2(report, qPrintable(why));
        const QString info =
            testing::runTool(QStringLiteral("pdfinfo"),
                             {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                              QStringLiteral("2"), report->printed});
        const QList<QSizeF> sizes = testing::pdfPageSizes(info);
        QCOMPARE(sizes.size(), 2);
        for (int page = 1; page <= 2; ++page) {
            const double pageArea = sizes[page - 1].width() * sizes[page - 1].height();
            for (double area : imageAreas(report->printed, page))
                QVERIFY2(area < pageArea / 10,
                         qPrintable(QStringLiteral("page %1 holds an image of %2 of its area")
                                        .arg(page)
                                        .arg(area / pageArea)));
        }

        // Page by page, the sheet in cells of 12 pt: a cell holds ink in what
        // came out exactly where it does in what was sent.
        for (int page = 1; page <= 2; ++page) {
            QImage sent = pageImage(report->sent, page);
            const QImage printed = pageImage(report->printed, page);
            QVERIFY(!sent.isNull() && !printed.isNull());
            if (page == 1) // turned a quarter left onto the portrait sheet
                sent = sent.transformed(QTransform().rotate(-90));
            QCOMPARE(printed.size(), sent.size());
            const QList<bool> sentInk = inkedCells(sent);
            const QList<bool> printedInk = inkedCells(printed);
            qsizetype differing = 0;
            for (qsizetype i = 0; i < sentInk.size(); ++i)
                differing += sentInk[i] != printedInk[i] ? 1 : 0;
            const qsizetype inked = std::count(sentInk.begin(), sentInk.end(), true);
            QVERIFY2(inked > 100, "the page sent is nearly empty");
            QVERIFY2(differing * 20 <= inked,
                     qPrintable(QStringLiteral("page %1: %2 of %3 inked cells differ")
                                    .arg(page)
                                    .arg(differing)
                                    .arg(inked)));
        }
    }

    void refusedJobIsReported()
    {
        const qsizetype documentsBefore = server_->jobDocuments().size();
        auto page = report::PrinterPage::onPrinter(kRefusingPrinter);
        const core::Status printed = report::PrintReport(*page, reportContent());
        QVERIFY(!printed);
        QCOMPARE(printed.error().code, report::kPrintFailed);
        QCOMPARE(server_->jobDocuments().size(), documentsBefore);
    }
};

QTEST_MAIN(PrintCupsTest)
#include "tst_print_cups.moc"
