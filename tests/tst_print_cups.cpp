// The report through a real print queue: a private CUPS scheduler with a PDF
// printer, printed by the program's own print path.
#include "results/Grading.h"
#include "results/PrinterPage.h"
#include "results/Report.h"
#include "screening/HazardCatalogue.h"
#include "support/CupsServer.h"
#include "support/PdfTools.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QLocale>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSizeF>
#include <QStandardPaths>
#include <QTest>

#include <array>
#include <memory>

namespace {

const QString kPrinter = QStringLiteral("QuveraPDF");
const QString kRefusingPrinter = QStringLiteral("QuveraParada");

results::ReportContent reportContent()
{
    std::array<int, 15> grades{};
    grades[0] = 10;
    results::ReportContent content;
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

} // namespace

class PrintCupsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<testing::CupsServer> server_;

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
        QVERIFY2(server_->refuseJobs(kRefusingPrinter, &why), qPrintable(why));
    }

    void cleanupTestCase() { server_.reset(); }

    void reportComesOutOfThePrinter()
    {
        QElapsedTimer elapsed;
        elapsed.start();
        // A name of its own, to find this job's file among earlier ones.
        const QString token = QStringLiteral("t%1x%2")
                                  .arg(QCoreApplication::applicationPid())
                                  .arg(QDateTime::currentMSecsSinceEpoch());
        auto page = results::PrinterPage::onPrinter(kPrinter, results::reportDocumentName() +
                                                                  QLatin1Char(' ') + token);
        const store::Status printed = results::PrintReport(*page, reportContent());
        QVERIFY2(printed, qPrintable(printed.ok() ? QString() : printed.error().description));

        QString why;
        QVERIFY2(server_->waitUntilJobsDone(60000, &why), qPrintable(why));
        QCOMPARE(server_->completedJobs().size(), 1);
        const QDir out(testing::CupsServer::pdfOutputFolder());
        const QStringList files =
            out.entryList({QStringLiteral("*%1*.pdf").arg(token)}, QDir::Files);
        const auto removeOutput = qScopeGuard([&out, &files] {
            for (const QString &file : files)
                QFile::remove(out.filePath(file));
        });

        // The document as the program handed it to the print system: both pages,
        // each in its orientation, and the report's texts.
        const QStringList documents = server_->jobDocuments();
        QCOMPARE(documents.size(), 1);
        const QString sentInfo =
            testing::runTool(QStringLiteral("pdfinfo"),
                             {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                              QStringLiteral("2"), documents.first()});
        QVERIFY2(testing::pdfPageCount(sentInfo) == 2, qPrintable(sentInfo));
        const QList<QSizeF> sizes = testing::pdfPageSizes(sentInfo);
        QCOMPARE(sizes.size(), 2);
        QVERIFY2(sizes[0].width() > sizes[0].height(), "page 1 is not landscape");
        QVERIFY2(sizes[1].width() < sizes[1].height(), "page 2 is not portrait");
        const QString text =
            testing::runTool(QStringLiteral("pdftotext"), {documents.first(), QStringLiteral("-")});
        for (const QString &expected :
             {QStringLiteral("Quvera - Lumbrana"), QStringLiteral("Insalubridade:"),
              QStringLiteral("Periculosidade:"), QStringLiteral("Nota 10 - MUITO GRAVE"),
              QStringLiteral("Data: 20/06/2019")})
            QVERIFY2(text.contains(expected), qPrintable(expected));

        // What the printer made of it. Its PostScript driver turns a page with
        // see-through parts (the logo) into an image, so its words cannot be
        // read back there; the pages are counted.
        QCOMPARE(files.size(), 1);
        const QString info =
            testing::runTool(QStringLiteral("pdfinfo"), {out.filePath(files.first())});
        QVERIFY2(testing::pdfPageCount(info) == 2, qPrintable(info));
        qInfo("printed through CUPS in %lld ms", elapsed.elapsed());
    }

    void refusedJobIsReported()
    {
        const qsizetype documentsBefore = server_->jobDocuments().size();
        auto page = results::PrinterPage::onPrinter(kRefusingPrinter);
        const store::Status printed = results::PrintReport(*page, reportContent());
        QVERIFY(!printed);
        QCOMPARE(printed.error().code, results::kPrintFailed);
        QCOMPARE(server_->jobDocuments().size(), documentsBefore);
    }
};

QTEST_MAIN(PrintCupsTest)
#include "tst_print_cups.moc"
