// The report saved as an archival PDF file (PDF/A-1b): its structure as
// Debian's PDF tools read it, its texts at their places, a save that fails
// without leaving anything behind, and the file name proposed for it.
#include "catalogue/HazardCatalogue.h"
#include "grading/Grading.h"
#include "report/PdfDocumentInfo.h"
#include "report/PdfFilePage.h"
#include "report/Report.h"
#include "report/ReportFileName.h"
#include "support/PdfTools.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using catalogue::HazardClass;
using report::ReportContent;

namespace {

constexpr double kTwipsPerPoint = 20;

const QString kCompany = QStringLiteral("Metalúrgica Andrade & Filhos <Matriz>");

ReportContent sampleContent()
{
    ReportContent content;
    content.grades = {10, 8, 5, 3, 0, 0, 0, 0, 0, 0, 0, 3, 0, 5, 10};
    for (const catalogue::Hazard &hazard : catalogue::hazards())
        content.questions[static_cast<std::size_t>(hazard.number - 1)] =
            QString::fromUtf8(hazard.question);
    content.date = QDate(2019, 6, 20);
    content.insalubridadeGrade = grading::ClassGrade(HazardClass::Insalubridade, content.grades);
    content.periculosidadeGrade = grading::ClassGrade(HazardClass::Periculosidade, content.grades);
    return content;
}

core::Status saveReport(const QString &path, const QString &company = kCompany)
{
    return report::PrintReport(*report::PdfFilePage::create(path, company), sampleContent());
}

bool toolsMissing()
{
    for (const char *tool : {"qpdf", "pdfinfo", "pdffonts", "pdftotext"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            return true;
    }
    return false;
}

QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace

class ReportPdfTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    QString pdf_;
    QByteArray qdf_;
    QString info_;

private Q_SLOTS:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        if (toolsMissing())
            QSKIP("qpdf and poppler-utils are needed to read the PDF");
        QVERIFY(dir_.isValid());
        pdf_ = dir_.filePath(QStringLiteral("Relatorio.pdf"));
        const core::Status saved = saveReport(pdf_);
        QVERIFY2(saved, qPrintable(saved.ok() ? QString() : saved.error().description));
        qdf_ = testing::qdfText(pdf_);
        QVERIFY(!qdf_.isEmpty());
        info_ = testing::runTool(QStringLiteral("pdfinfo"),
                                 {QStringLiteral("-isodates"), QStringLiteral("-f"),
                                  QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("2"),
                                  pdf_});
        QVERIFY(!info_.isEmpty());
    }

    // The update that replaces the document information keeps the file's
    // cross-reference sound: qpdf finds no fault and no warning.
    void structureIsSound()
    {
        const QString check =
            testing::runTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf_});
        QVERIFY2(check.contains(QStringLiteral("No syntax or stream encoding errors")),
                 qPrintable(check));
    }

    void identifiesItselfAsPdfA1b()
    {
        QVERIFY(QRegularExpression(QStringLiteral("<pdfaid:part>1</pdfaid:part>"))
                    .match(QString::fromUtf8(qdf_))
                    .hasMatch());
        QVERIFY(qdf_.contains("<pdfaid:conformance>B</pdfaid:conformance>"));
        QVERIFY(qdf_.contains("/OutputIntents"));
        QVERIFY(qdf_.contains("/S /GTS_PDFA1"));
        QVERIFY(!qdf_.contains("/Encrypt"));
        const double version =
            testing::pdfInfoField(info_, QStringLiteral("PDF version")).toDouble();
        QVERIFY(version > 0 && version <= 1.4);
        QCOMPARE(testing::pdfInfoField(info_, QStringLiteral("Encrypted")), QStringLiteral("no"));
    }

    void carriesNoTransparency()
    {
        const QString text = QString::fromLatin1(qdf_);
        // A soft mask may only be named to say there is none.
        static const QRegularExpression softMask(QStringLiteral("/SMask(?!\\s*/None)"));
        QVERIFY2(!softMask.match(text).hasMatch(), "a soft mask");
        static const QRegularExpression group(QStringLiteral("/S\\s*/Transparency"));
        QVERIFY2(!group.match(text).hasMatch(), "a transparency group");
        static const QRegularExpression alpha(QStringLiteral("/(CA|ca)\\s+([\\d.]+)"));
        double lowest = 1;
        for (auto it = alpha.globalMatch(text); it.hasNext();)
            lowest = qMin(lowest, it.next().captured(2).toDouble());
        // The writer keeps the constant alpha a picture asks for: only opaque
        // pictures make an archival page.
        QCOMPARE(lowest, 1.0);
    }

    // Title, subject and creator agree between the Info dictionary and the XMP
    // metadata, and so do the dates.
    void infoAndMetadataAgree()
    {
        QCOMPARE(testing::pdfInfoField(info_, QStringLiteral("Title")),
                 QStringLiteral("Quvera - Relatório"));
        QCOMPARE(testing::pdfInfoField(info_, QStringLiteral("Subject")), kCompany);
        QCOMPARE(testing::pdfInfoField(info_, QStringLiteral("Creator")), QStringLiteral("Quvera"));
        const QString xmp =
            testing::runTool(QStringLiteral("pdfinfo"), {QStringLiteral("-meta"), pdf_});
        QVERIFY(xmp.contains(QStringLiteral("<rdf:li xml:lang=\"x-default\">Quvera - "
                                            "Relatório</rdf:li></rdf:Alt></dc:title>")));
        QVERIFY(xmp.contains(QStringLiteral("<dc:description><rdf:Alt><rdf:li "
                                            "xml:lang=\"x-default\">Metalúrgica Andrade &amp; "
                                            "Filhos &lt;Matriz&gt;</rdf:li>")));
        QVERIFY(xmp.contains(QStringLiteral("<xmp:CreatorTool>Quvera</xmp:CreatorTool>")));
        const QString producer = testing::pdfInfoField(info_, QStringLiteral("Producer"));
        QVERIFY(xmp.contains(QStringLiteral("<pdf:Producer>%1</pdf:Producer>").arg(producer)));
        const QString created = testing::pdfInfoField(info_, QStringLiteral("CreationDate"));
        QVERIFY(!created.isEmpty());
        QVERIFY2(xmp.contains(QStringLiteral("<xmp:CreateDate>%1</xmp:CreateDate>").arg(created)),
                 qPrintable(created));
        QCOMPARE(testing::pdfInfoField(info_, QStringLiteral("ModDate")), created);
    }

    void everyFontIsEmbedded()
    {
        const QString fonts = testing::runTool(QStringLiteral("pdffonts"), {pdf_});
        const QStringList lines = fonts.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY(lines.size() > 2);
        const qsizetype embeddedColumn = lines[0].indexOf(QStringLiteral("emb"));
        QVERIFY(embeddedColumn > 0);
        for (const QString &line : lines.mid(2))
            QVERIFY2(line.mid(embeddedColumn, 3) == QStringLiteral("yes"), qPrintable(line));
    }

    void pagesAreA4LandscapeThenPortrait()
    {
        QCOMPARE(testing::pdfPageCount(info_), 2);
        const QList<QSizeF> sizes = testing::pdfPageSizes(info_);
        QCOMPARE(sizes.size(), 2);
        QCOMPARE(sizes[0].toSize(), QSize(842, 595));
        QCOMPARE(sizes[1].toSize(), QSize(595, 842));
    }

    // Twips counted from the sheet's corner; the top of a word is the top of
    // its text line. Page 2's words are texts of the legal-table pictures.
    void wordsStandAtTheirPlaces_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("word");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::newRow("title") << 1 << QStringLiteral("Quvera") << 1700 << 700;
        QTest::newRow("insalubridade heading")
            << 1 << QStringLiteral("Insalubridade:") << 1700 << 2600;
        QTest::newRow("grade of hazard 1") << 1 << QStringLiteral("10") << 1700 << 3000;
        QTest::newRow("question of hazard 1") << 1 << QStringLiteral("Possui") << 2050 << 3000;
        QTest::newRow("grade of hazard 4") << 1 << QStringLiteral("03") << 1700 << 3810;
        QTest::newRow("insalubridade summary") << 1 << QStringLiteral("Muito") << 1700 << 5900;
        QTest::newRow("periculosidade heading")
            << 1 << QStringLiteral("Periculosidade:") << 1700 << 6900;
        QTest::newRow("question of hazard 15") << 1 << QStringLiteral("Atividades") << 2050 << 8380;
        QTest::newRow("legend") << 1 << QStringLiteral("Nota") << 11700 << 9500;
        QTest::newRow("date") << 1 << QStringLiteral("Data:") << 1500 << 10000;
        QTest::newRow("citation") << 1 << QStringLiteral("Quvera") << 1500 << 10500;
        // NR-15 table: 624 x 663 units over 8000 x 8500 twips from (2000, 1000);
        // "Níveis" starts at x 82, its baseline at y 118.
        QTest::newRow("NR-15 table")
            << 2 << QStringLiteral("Níveis") << qRound(2000 + 82 * 8000 / 624.0)
            << qRound(1000 + 118 * 8500 / 663.0) - 200;
    }

    void wordsStandAtTheirPlaces()
    {
        QFETCH(int, page);
        QFETCH(QString, word);
        QFETCH(int, x);
        QFETCH(int, y);
        constexpr double kTolerance = 4; // points
        static const QList<testing::PdfWord> words = testing::pdfWords(pdf_);
        QVERIFY(!words.isEmpty());
        QStringList near;
        for (const testing::PdfWord &w : words) {
            if (w.page != page || w.text != word)
                continue;
            if (qAbs(w.left - x / kTwipsPerPoint) <= kTolerance &&
                qAbs(w.top - y / kTwipsPerPoint) <= kTolerance)
                return;
            near.append(QStringLiteral("(%1, %2)").arg(w.left).arg(w.top));
        }
        QFAIL(qPrintable(QStringLiteral("%1 not at (%2, %3) pt on page %4; found at %5")
                             .arg(word)
                             .arg(x / kTwipsPerPoint)
                             .arg(y / kTwipsPerPoint)
                             .arg(page)
                             .arg(near.join(QStringLiteral(" ")))));
    }

    void withoutCompanyThereIsNoSubject()
    {
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("r.pdf"));
        QVERIFY(saveReport(pdf, QString()));
        const QString info = testing::runTool(QStringLiteral("pdfinfo"), {pdf});
        QCOMPARE(testing::pdfInfoField(info, QStringLiteral("Subject")), QString());
        QCOMPARE(testing::pdfInfoField(info, QStringLiteral("Title")),
                 QStringLiteral("Quvera - Relatório"));
    }

    // Characters XML cannot carry become blanks, in the Info dictionary and
    // in the XMP metadata alike.
    void subjectWithControlCharacters()
    {
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("r.pdf"));
        QVERIFY(saveReport(pdf, QStringLiteral("A\x01"
                                               "B") +
                                    QChar(0xDC00) + QStringLiteral("C") + QChar(0xFFFE) +
                                    QStringLiteral("D") + QChar(0xFFFF) + QStringLiteral("E")));
        const QString info = testing::runTool(QStringLiteral("pdfinfo"), {pdf});
        QCOMPARE(testing::pdfInfoField(info, QStringLiteral("Subject")),
                 QStringLiteral("A B C D E"));
        const QString xmp =
            testing::runTool(QStringLiteral("pdfinfo"), {QStringLiteral("-meta"), pdf});
        QVERIFY2(xmp.contains(QStringLiteral("x-default\">A B C D E</rdf:li>")), qPrintable(xmp));
    }

    // Each failure is told and leaves the folder as it was: no file of the
    // target's name, no temporary file beside it, a folder in the way kept.
    void failedSaveLeavesNothingBehind_data()
    {
        QTest::addColumn<QString>("target"); // within the test's folder
        QTest::newRow("a folder of that name") << QStringLiteral("taken.pdf");
        QTest::newRow("folder is a file") << QStringLiteral("plain-file/r.pdf");
        QTest::newRow("missing folder") << QStringLiteral("no-such-folder/r.pdf");
    }

    void failedSaveLeavesNothingBehind()
    {
        QFETCH(QString, target);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("taken.pdf")));
        QFile plain(dir.filePath(QStringLiteral("plain-file")));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.write("not a folder");
        plain.close();
        const QStringList before = entries(dir.path());

        const core::Status saved = saveReport(dir.filePath(target));
        QVERIFY(!saved);
        QCOMPARE(saved.error().code, report::kPrintFailed);
        QVERIFY(saved.error().description.contains(QStringLiteral("não pôde ser gravado")));
        QCOMPARE(entries(dir.path()), before);
        QVERIFY(entries(dir.filePath(QStringLiteral("taken.pdf"))).isEmpty());
        QCOMPARE(testing::fileBytes(dir.filePath(QStringLiteral("plain-file"))),
                 QByteArray("not a folder"));
    }

    void existingFileIsReplacedWhole()
    {
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("r.pdf"));
        QFile old(pdf);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(2'000'000, 'x'));
        old.close();
        QVERIFY(saveReport(pdf));
        QCOMPARE(testing::pdfPageCount(testing::runTool(QStringLiteral("pdfinfo"), {pdf})), 2);
        QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("r.pdf")});
    }

    void metadataUpdateNeedsAPdf()
    {
        QVERIFY(report::withDocumentInfo(QByteArray("not a pdf"), {}).isEmpty());
        QVERIFY(report::withDocumentInfo(QByteArray("%PDF-1.4\n1 0 obj\n<<>>\nendobj\n"), {})
                    .isEmpty());
    }

    void proposedFileName_data()
    {
        QTest::addColumn<QString>("company");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << QStringLiteral("Metalúrgica Andrade")
                               << QStringLiteral("Relatorio-Metalúrgica Andrade-2024-03-05.pdf");
        QTest::newRow("no name") << QString() << QStringLiteral("Relatorio-2024-03-05.pdf");
        QTest::newRow("blanks only")
            << QStringLiteral("   ") << QStringLiteral("Relatorio-2024-03-05.pdf");
        QTest::newRow("blanks around")
            << QStringLiteral("  ACME  ") << QStringLiteral("Relatorio-ACME-2024-03-05.pdf");
        QTest::newRow("forbidden characters")
            << QStringLiteral("A/B\\C:D*E?F\"G<H>I|J")
            << QStringLiteral("Relatorio-A_B_C_D_E_F_G_H_I_J-2024-03-05.pdf");
        QTest::newRow("control characters") << QStringLiteral("A\tB\nC") + QChar(0x7f) + QChar(0x85)
                                            << QStringLiteral("Relatorio-A_B_C__-2024-03-05.pdf");
        QTest::newRow("dots only")
            << QStringLiteral("..") << QStringLiteral("Relatorio-2024-03-05.pdf");
        QTest::newRow("emoji kept whole")
            << QStringLiteral("Café ☕ ") + QString::fromUtf8("\xF0\x9F\x8F\xAD")
            << QStringLiteral("Relatorio-Café ☕ ") + QString::fromUtf8("\xF0\x9F\x8F\xAD") +
                   QStringLiteral("-2024-03-05.pdf");
        QTest::newRow("half a character")
            << QStringLiteral("A") + QChar(0xD83C) << QStringLiteral("Relatorio-A_-2024-03-05.pdf");
        QTest::newRow("long name cut")
            << QString(80, QLatin1Char('x'))
            << QStringLiteral("Relatorio-") + QString(50, QLatin1Char('x')) +
                   QStringLiteral("-2024-03-05.pdf");
    }

    void proposedFileName()
    {
        QFETCH(QString, company);
        QFETCH(QString, name);
        QCOMPARE(report::proposedReportFileName(company, QDate(2024, 3, 5)), name);
        // The signed report's name says so before the extension.
        QCOMPARE(report::proposedSignedReportFileName(company, QDate(2024, 3, 5)),
                 name.chopped(4) + QStringLiteral("-assinado.pdf"));
    }
};

QTEST_MAIN(ReportPdfTest)
#include "tst_report_pdf.moc"
