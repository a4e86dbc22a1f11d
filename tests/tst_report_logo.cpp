// The logo on paper is the picture the main window shows: the report's PDF,
// as a printer gets it and as it is saved, drawn into pixels, against the
// main window's Image1, region by region.
#include "app/Menu.h"
#include "app/ProgramState.h"
#include "report/PdfFilePage.h"
#include "report/PrinterPage.h"
#include "report/Report.h"
#include "support/DatabasePath.h"
#include "support/PdfTools.h"
#include "support/TestFiles.h"

#include <QFile>
#include <QImage>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The logo's rectangle on page 1, in points (twips / 20).
const QRect kLogoPoints(600, 15, 200, 110);
constexpr int kColumns = 10;
constexpr int kRows = 5;

// The mean colour of each of kColumns x kRows regions of `image`.
QList<QColor> regionColours(const QImage &image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    QList<QColor> colours;
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            const QRect cell(column * rgb.width() / kColumns, row * rgb.height() / kRows,
                             rgb.width() / kColumns, rgb.height() / kRows);
            qint64 red = 0, green = 0, blue = 0;
            for (int y = cell.top(); y <= cell.bottom(); ++y) {
                for (int x = cell.left(); x <= cell.right(); ++x) {
                    const QRgb pixel = rgb.pixel(x, y);
                    red += qRed(pixel);
                    green += qGreen(pixel);
                    blue += qBlue(pixel);
                }
            }
            const qint64 count = qint64(cell.width()) * cell.height();
            colours.append(QColor(int(red / count), int(green / count), int(blue / count)));
        }
    }
    return colours;
}

} // namespace

class ReportLogoTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void logoPrintsAsTheMainWindowShowsIt_data()
    {
        QTest::addColumn<bool>("archival");
        QTest::newRow("printer's PDF") << false;
        QTest::newRow("saved PDF/A") << true;
    }

    void logoPrintsAsTheMainWindowShowsIt()
    {
        QFETCH(bool, archival);
        if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
            QSKIP("pdftoppm (poppler-utils) is needed to draw the PDF");
        QTemporaryDir dir;
        QVERIFY(dir.isValid());

        testing::makeAssessmentFile(testing::databasePath(dir.path()));
        app::ProgramState state(QFile::encodeName(dir.path()));
        const std::unique_ptr<app::Menu> menu = app::Menu::start(state);
        QVERIFY(menu);
        auto *image1 = menu->findChild<QWidget *>(QStringLiteral("Image1"));
        QVERIFY(image1);
        const QImage screen = image1->grab().toImage();

        const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
        std::unique_ptr<report::ReportPage> page;
        if (archival)
            page = report::PdfFilePage::create(pdf, QStringLiteral("Empresa"));
        else
            page = report::PrinterPage::toPdfFile(pdf);
        QVERIFY(page != nullptr);
        QVERIFY(report::PrintReport(*page, report::ReportContent{}));
        // Four dots a point.
        const QImage paper = testing::pdfPageImage(pdf, 1, 288, false)
                                 .copy(QRect(kLogoPoints.topLeft() * 4, kLogoPoints.size() * 4));
        QVERIFY(!paper.isNull());

        // Both stretched to the picture's own shape before they are compared.
        const QSize common(400, 220);
        const QList<QColor> onScreen =
            regionColours(screen.scaled(common, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        const QList<QColor> onPaper =
            regionColours(paper.scaled(common, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        constexpr int kTolerance = 10; // of 255, in each of red, green and blue
        for (qsizetype i = 0; i < onScreen.size(); ++i) {
            const QColor a = onScreen[i];
            const QColor b = onPaper[i];
            const int difference = qMax(qAbs(a.red() - b.red()), qMax(qAbs(a.green() - b.green()),
                                                                      qAbs(a.blue() - b.blue())));
            QVERIFY2(difference <= kTolerance,
                     qPrintable(QStringLiteral("region %1, %2: %3 on screen, %4 on paper")
                                    .arg(i % kColumns)
                                    .arg(i / kColumns)
                                    .arg(a.name(), b.name())));
        }
    }
};

QTEST_MAIN(ReportLogoTest)
#include "tst_report_logo.moc"
