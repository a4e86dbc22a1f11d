// The results window: grades and colours of the stored scores, the printer
// list and choice, and what a print does when the printer is missing or fails.
#include "app/Program.h"
#include "results/Printers.h"
#include "results/ReportPage.h"
#include "results/ResultsWindow.h"
#include "screening/HazardCatalogue.h"
#include "support/ModalDriver.h"
#include "support/TestFiles.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QTest>

using testing::AssessmentFixture;

namespace {

struct FakePrinters final : results::PrinterList {
    QStringList names;
    QString defaultName;
    QStringList printerNames() const override { return names; }
    QString defaultPrinterName() const override { return defaultName; }
};

// A page that only notes where the document went and whether it was ended.
struct FakePage final : results::ReportPage {
    QString printer;
    int *ended;
    bool failing;
    FakePage(QString name, int *endCount, bool fail)
        : printer(std::move(name)), ended(endCount), failing(fail)
    {
    }
    void SetOrientation(results::PageOrientation) override {}
    void DrawBox(int, int, int, int) override {}
    void PaintPicture(const QString &, int, int, int, int) override {}
    void NewPage() override {}
    store::Status EndDoc() override
    {
        ++*ended;
        if (failing)
            return store::Error{10, QStringLiteral("A impressora recusou o trabalho.")};
        return {};
    }
    int TextWidth(const QString &text) const override { return 100 * int(text.size()); }
    int LineHeight() const override { return 200; }
    void DrawText(int, int, const QString &) override {}
};

struct PrintLog {
    QStringList printers;
    int ended = 0;
    bool failing = false;
    results::PageFactory factory()
    {
        return [this](const QString &name) {
            printers << name;
            return std::make_unique<FakePage>(name, &ended, failing);
        };
    }
};

QLabel *resultBox(const QWidget &window, int hazard)
{
    for (auto *box : window.findChildren<QLabel *>(QStringLiteral("lblResult"))) {
        if (box->property("Index").toInt() == hazard)
            return box;
    }
    return nullptr;
}

QColor background(const QLabel *box)
{
    return box->palette().color(QPalette::Window);
}

} // namespace

class ResultsTest : public QObject {
    Q_OBJECT

private:
    FakePrinters printers_;

private Q_SLOTS:
    void initTestCase()
    {
        app::usePortugueseLocale();
        printers_.names = {QStringLiteral("Laser-Escritorio"), QStringLiteral("PDF"),
                           QStringLiteral("laser-escritorio-2"), QStringLiteral("Jato")};
        printers_.defaultName = QStringLiteral("PDF");
    }

    void showsTheWindowAsDesigned()
    {
        AssessmentFixture f;
        results::CurrentPrinter current;
        results::frmResultados window(f.database(), printers_, current, {});
        QVERIFY(window.Form_Load());
        QCOMPARE(window.windowTitle(), QStringLiteral("Resultados"));
        QCOMPARE(window.size(), QSize(984, 562));
        QCOMPARE(window.findChild<QGroupBox *>(QStringLiteral("Frame1"))->title(),
                 QStringLiteral("Insalubridade: "));
        QCOMPARE(window.findChild<QGroupBox *>(QStringLiteral("Frame2"))->title(),
                 QStringLiteral("Periculosidade: "));
        for (const auto &h : catalogue::hazards()) {
            auto *label = window.findChild<QLabel *>(QStringLiteral("Label%1").arg(h.number));
            QCOMPARE(label->text(), QString::fromUtf8(h.question));
            QVERIFY(label->alignment() & Qt::AlignRight);
            QVERIFY(resultBox(window, h.number));
        }
        QCOMPARE(window.findChild<QLabel *>(QStringLiteral("Label15a"))->text(),
                 QStringLiteral("Impressora:"));
        QCOMPARE(window.findChild<QAbstractButton *>(QStringLiteral("cmdPrinter"))->text(),
                 QStringLiteral("&Imprimir"));
        QCOMPARE(window.findChild<QAbstractButton *>(QStringLiteral("cmdSair"))->text(),
                 QStringLiteral("&Salvar e Sair"));
        QVERIFY(!window.findChild<QWidget *>(QStringLiteral("Picture1"))->isVisibleTo(&window));
        QVERIFY(!window.findChild<QWidget *>(QStringLiteral("Picture2"))->isVisibleTo(&window));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("cmdPrinter"));

        // The current printer is the default, listed among the others in the
        // system's order.
        auto *combo = window.findChild<QComboBox *>(QStringLiteral("Combo1"));
        QVERIFY(combo->isEditable());
        QCOMPARE(combo->currentText(), QStringLiteral("PDF"));
        QStringList listed;
        for (int i = 0; i < combo->count(); ++i)
            listed << combo->itemText(i);
        QCOMPARE(listed, printers_.names);
    }

    void gradesAndColoursOfTheStoredScores()
    {
        AssessmentFixture f;
        f.exec("UPDATE Analise SET Valor = CASE Chave WHEN 24 THEN 10 WHEN 25 THEN 8 ELSE 0 END "
               "WHERE Chave BETWEEN 21 AND 28;"
               "UPDATE Analise SET Valor = 8 WHERE Chave IN (31, 32);"
               "UPDATE Analise SET Valor = 7 WHERE Chave = 41;"
               "UPDATE Analise SET Valor = 3 WHERE Chave = 51;"
               "UPDATE Analise SET Valor = 5 WHERE Chave = 64;"
               "UPDATE Analise SET Valor = -3 WHERE Chave = 171;"
               "UPDATE Analise SET Valor = 10 WHERE Chave = 181;");
        f.setAnswer(6, 2); // screening codes play no part
        const QByteArray before = testing::fileBytes(f.filePath());
        results::CurrentPrinter current;
        results::frmResultados window(f.database(), printers_, current, {});
        QVERIFY(window.Form_Load());
        const QColor normal = QApplication::palette().color(QPalette::Button);
        struct Expected {
            int hazard;
            QString text;
            QColor colour;
        };
        const Expected expected[] = {
            {1, QStringLiteral("10"), QColor(255, 0, 0)},
            {2, QStringLiteral("8"), QColor(255, 255, 0)},
            {3, QStringLiteral("7"), normal},
            {4, QStringLiteral("3"), QColor(0, 255, 255)},
            {5, QStringLiteral("5"), QColor(0, 255, 255)},
            {6, QStringLiteral("0"), QColor(0, 255, 0)},
            {14, QStringLiteral("0"), QColor(0, 255, 0)},
            {15, QStringLiteral("10"), QColor(255, 0, 0)},
        };
        for (const Expected &e : expected) {
            QCOMPARE(resultBox(window, e.hazard)->text(), e.text);
            QCOMPARE(background(resultBox(window, e.hazard)), e.colour);
        }
        // Leaving writes nothing: the file is byte for byte as it was.
        window.show();
        QTest::mouseClick(window.findChild<QAbstractButton *>(QStringLiteral("cmdSair")),
                          Qt::LeftButton);
        QVERIFY(!window.isVisible());
        QCOMPARE(testing::fileBytes(f.filePath()), before);
    }

    void selectPrinterTakesTheWholeNameThenEightCharacters_data()
    {
        QTest::addColumn<QString>("wanted");
        QTest::addColumn<QString>("chosen");
        QTest::newRow("exact") << QStringLiteral("Jato") << QStringLiteral("Jato");
        QTest::newRow("second of a shared prefix, named whole, picks itself")
            << QStringLiteral("laser-escritorio-2") << QStringLiteral("laser-escritorio-2");
        QTest::newRow("whole name in another case")
            << QStringLiteral("LASER-ESCRITORIO-2") << QStringLiteral("laser-escritorio-2");
        QTest::newRow("first of a shared prefix, named whole")
            << QStringLiteral("laser-escritorio") << QStringLiteral("Laser-Escritorio");
        QTest::newRow("abbreviation picks the first of a shared prefix")
            << QStringLiteral("laser-es") << QStringLiteral("Laser-Escritorio");
        QTest::newRow("other case, anything after eight")
            << QStringLiteral("LASER-ESxyz") << QStringLiteral("Laser-Escritorio");
        QTest::newRow("short name compared whole")
            << QStringLiteral("pdf") << QStringLiteral("PDF");
        QTest::newRow("short name needs the whole name") << QStringLiteral("PD") << QString();
        QTest::newRow("longer than a short name") << QStringLiteral("PDF2") << QString();
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("seven of eight") << QStringLiteral("Laser-E") << QString();
    }

    void selectPrinterTakesTheWholeNameThenEightCharacters()
    {
        QFETCH(QString, wanted);
        QFETCH(QString, chosen);
        results::CurrentPrinter current;
        QCOMPARE(Module1::SelectPrinter(wanted, printers_, current), !chosen.isEmpty());
        QCOMPARE(current.deviceName(printers_), chosen.isEmpty() ? printers_.defaultName : chosen);
    }

    void unknownPrinterIsReportedAndNothingPrinted()
    {
        AssessmentFixture f;
        results::CurrentPrinter current;
        PrintLog log;
        results::frmResultados window(f.database(), printers_, current, log.factory());
        QVERIFY(window.Form_Load());
        window.findChild<QComboBox *>(QStringLiteral("Combo1"))
            ->setEditText(QStringLiteral("Nenhuma"));
        window.show();
        testing::MessageBoxAnswerer message;
        QTest::mouseClick(window.findChild<QAbstractButton *>(QStringLiteral("cmdPrinter")),
                          Qt::LeftButton);
        QVERIFY(message.shown);
        QCOMPARE(message.icon, QMessageBox::Critical);
        QCOMPARE(message.title, QStringLiteral("Verifique."));
        QCOMPARE(message.text, QStringLiteral("Impressora não encontrada"));
        QVERIFY(log.printers.isEmpty());
        QCOMPARE(log.ended, 0);
        QCOMPARE(current.deviceName(printers_), QStringLiteral("PDF"));
    }

    void printGoesToTheChosenPrinterWhichStaysCurrent()
    {
        AssessmentFixture f;
        results::CurrentPrinter current;
        PrintLog log;
        {
            results::frmResultados window(f.database(), printers_, current, log.factory());
            QVERIFY(window.Form_Load());
            window.findChild<QComboBox *>(QStringLiteral("Combo1"))
                ->setEditText(QStringLiteral("laser-escritorio-9"));
            window.show();
            testing::MessageBoxAnswerer message;
            auto *print = window.findChild<QAbstractButton *>(QStringLiteral("cmdPrinter"));
            QTest::mouseClick(print, Qt::LeftButton);
            QTest::mouseClick(print, Qt::LeftButton);
            QVERIFY(!message.shown);
        }
        QCOMPARE(log.printers, QStringList({QStringLiteral("Laser-Escritorio"),
                                            QStringLiteral("Laser-Escritorio")}));
        QCOMPARE(log.ended, 2);
        results::frmResultados reopened(f.database(), printers_, current, log.factory());
        QVERIFY(reopened.Form_Load());
        QCOMPARE(reopened.findChild<QComboBox *>(QStringLiteral("Combo1"))->currentText(),
                 QStringLiteral("Laser-Escritorio"));
    }

    void failingPrinterIsReportedNotTakenForSuccess()
    {
        AssessmentFixture f;
        results::CurrentPrinter current;
        PrintLog log;
        log.failing = true;
        results::frmResultados window(f.database(), printers_, current, log.factory());
        QVERIFY(window.Form_Load());
        window.show();
        testing::MessageBoxAnswerer message;
        QTest::mouseClick(window.findChild<QAbstractButton *>(QStringLiteral("cmdPrinter")),
                          Qt::LeftButton);
        QCOMPARE(log.ended, 1);
        QVERIFY(message.shown);
        QCOMPARE(message.icon, QMessageBox::Critical);
        QVERIFY(message.text.contains(QStringLiteral("A impressora recusou o trabalho.")));
    }

    void missingRunRowIsReported()
    {
        AssessmentFixture f;
        f.exec("DELETE FROM Analise WHERE Chave = 104; UPDATE Analise SET Valor = 10 WHERE Chave = "
               "111");
        results::CurrentPrinter current;
        testing::MessageBoxAnswerer message;
        results::frmResultados window(f.database(), printers_, current, {});
        QVERIFY(window.Form_Load());
        QVERIFY(message.shown);
        QCOMPARE(resultBox(window, 9)->text(), QString());
        QCOMPARE(resultBox(window, 10)->text(), QStringLiteral("10"));
    }

    void withoutDatabaseSaysSo()
    {
        results::CurrentPrinter current;
        testing::MessageBoxAnswerer message;
        results::showResults(nullptr, nullptr, printers_, current, {});
        QVERIFY(message.shown);
    }
};

QTEST_MAIN(ResultsTest)
#include "tst_results.moc"
