// The results window: grades and colours of the stored scores, the printer
// list and choice, and what a print does when the printer is missing or fails.
#include "app/Program.h"
#include "catalogue/HazardCatalogue.h"
#include "report/Printers.h"
#include "report/ReportPage.h"
#include "results/ResultsWindow.h"
#include "support/LaudoSample.h"
#include "support/ModalDriver.h"
#include "support/PdfTools.h"
#include "support/TestFiles.h"
#include "ui/Colours.h"
#include "ui/Twips.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPrintPreviewWidget>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using testing::AssessmentFixture;

namespace {

enum class LaudoKind { Complete, None, Incomplete };

store::LaudoRecord laudoOfKind(LaudoKind kind)
{
    store::LaudoRecord laudo;
    if (kind == LaudoKind::None)
        return laudo;
    laudo = testing::filledLaudo();
    if (kind == LaudoKind::Incomplete) {
        laudo.professional.art.clear();
        laudo.inspection.first = QDate();
        laudo.inspection.last = QDate();
        laudo.agents[1].conclusion = catalogue::Conclusion::RequerAvaliacaoQuantitativa;
    }
    return laudo;
}

struct FakePrinters final : report::PrinterList {
    QStringList names;
    QString defaultName;
    QStringList printerNames() const override { return names; }
    QString defaultPrinterName() const override { return defaultName; }
};

// A page that only notes where the document went and whether it was ended.
struct FakePage final : report::ReportPage {
    QString printer;
    int *ended;
    bool failing;
    FakePage(QString name, int *endCount, bool fail)
        : printer(std::move(name)), ended(endCount), failing(fail)
    {
    }
    void SetOrientation(report::PageOrientation) override {}
    void DrawBox(int, int, int, int) override {}
    void PaintPicture(const QString &, int, int, int, int) override {}
    void NewPage() override {}
    core::Status EndDoc() override
    {
        ++*ended;
        if (failing)
            return core::Error{core::Domain::Printing, 10,
                               QStringLiteral("A impressora recusou o trabalho.")};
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

QAbstractButton *button(const QWidget &window, const char *name)
{
    return window.findChild<QAbstractButton *>(QString::fromLatin1(name));
}

QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// A home folder of the test's own while it lives (the documents folder is in it).
struct TemporaryHome {
    QTemporaryDir dir;
    QByteArray previous = qgetenv("HOME");
    TemporaryHome() { qputenv("HOME", dir.path().toLocal8Bit()); }
    ~TemporaryHome() { qputenv("HOME", previous); }
    TemporaryHome(const TemporaryHome &) = delete;
    TemporaryHome &operator=(const TemporaryHome &) = delete;
    QString path() const { return dir.path(); }
};

// Chooses `target` in the save dialog (noting what it proposed) and accepts it.
struct SaveDialogAnswerer {
    QString proposed;
    QString objectName;
    testing::ModalWatcher watcher;
    explicit SaveDialogAnswerer(const QString &target)
        : watcher([this, target](QWidget *modal) {
              objectName = modal->objectName();
              auto *dialog = qobject_cast<QFileDialog *>(modal);
              if (dialog == nullptr) {
                  modal->close();
                  return;
              }
              proposed = dialog->selectedFiles().value(0);
              if (target.isEmpty()) {
                  dialog->reject();
                  return;
              }
              dialog->selectFile(target);
              static_cast<QDialog *>(dialog)->accept(); // as the Save button does
          })
    {
    }
};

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
        report::CurrentPrinter current;
        results::frmResultados window(f.database(), printers_, current, {});
        QVERIFY(window.Form_Load());
        QCOMPARE(window.windowTitle(), QStringLiteral("Resultados"));
        // A band more than the grades and their buttons, for the signed report.
        QCOMPARE(window.size(), QSize(984, 627));
        QCOMPARE(window.findChild<QGroupBox *>(QStringLiteral("Frame1"))->title(),
                 QStringLiteral("Insalubridade: "));
        QCOMPARE(window.findChild<QGroupBox *>(QStringLiteral("Frame2"))->title(),
                 QStringLiteral("Periculosidade: "));
        for (const auto &h : catalogue::hazards()) {
            auto *label = window.findChild<QLabel *>(QStringLiteral("Label%1").arg(h.number));
            QCOMPARE(label->text(), QString::fromUtf8(h.question));
            QVERIFY(label->alignment() & Qt::AlignRight);
            // The grade and the box's border in the button-text colour, not
            // in the frame's navy.
            QLabel *box = resultBox(window, h.number);
            QVERIFY(box);
            QCOMPARE(box->palette().color(QPalette::WindowText), ui::buttonTextColour());
        }
        QCOMPARE(window.findChild<QLabel *>(QStringLiteral("Label15a"))->text(),
                 QStringLiteral("Impressora:"));
        QCOMPARE(window.findChild<QAbstractButton *>(QStringLiteral("cmdPrinter"))->text(),
                 QStringLiteral("&Imprimir"));
        QCOMPARE(window.findChild<QAbstractButton *>(QStringLiteral("cmdSair"))->text(),
                 QStringLiteral("&Salvar e Sair"));
        QVERIFY(!window.findChild<QWidget *>(QStringLiteral("Picture1"))->isVisibleTo(&window));
        QVERIFY(!window.findChild<QWidget *>(QStringLiteral("Picture2"))->isVisibleTo(&window));
        QCOMPARE(button(window, "cmdVisualizar")->text(), QStringLiteral("&Visualizar"));
        QCOMPARE(button(window, "cmdSalvarPdf")->text(), QStringLiteral("Salvar em &PDF"));

        // The command buttons in one row, the two new ones in the band between
        // "&Salvar e Sair" and the printer's label, each with its icon.
        struct Place {
            const char *name;
            int left;
            int width;
        };
        for (const Place &place :
             {Place{"cmdSair", 450, 1185}, Place{"cmdVisualizar", 2325, 1560},
              Place{"cmdSalvarPdf", 4050, 1560}, Place{"cmdPrinter", 12675, 1560}}) {
            QAbstractButton *b = button(window, place.name);
            QCOMPARE(b->geometry(), ui::twipsRect(place.left, 7350, place.width, 885));
            QVERIFY(!b->icon().isNull());
        }
        const QRect printerLabel =
            window.findChild<QLabel *>(QStringLiteral("Label15a"))->geometry();
        QVERIFY(button(window, "cmdSalvarPdf")->geometry().right() < printerLabel.left());
        // The signed report's button, under its plain sibling, like its neighbours.
        QAbstractButton *signedPdf = button(window, "cmdSalvarPdfAssinado");
        QCOMPARE(signedPdf->text(), QStringLiteral("Salvar PDF &assinado"));
        // Its caption, longer than its neighbours', is shown whole, not cut
        // short: the button is as wide as its neighbours or as the caption.
        const QRect neighbourSized = ui::twipsRect(4050, 8325, 1560, 885);
        QCOMPARE(signedPdf->pos(), neighbourSized.topLeft());
        QCOMPARE(signedPdf->height(), neighbourSized.height());
        QCOMPARE(signedPdf->width(),
                 std::max(neighbourSized.width(), signedPdf->sizeHint().width()));
        QVERIFY(!signedPdf->icon().isNull());
        QVERIFY(signedPdf->geometry().bottom() < window.height());
        QVERIFY(button(window, "cmdVisualizar")->geometry().left() >
                button(window, "cmdSair")->geometry().right());

        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("cmdPrinter"));
        // Tab order: the print button first, the new buttons after the others.
        QStringList tabOrder;
        QWidget *control = QApplication::focusWidget();
        for (int i = 0; i < 6; ++i) {
            tabOrder << control->objectName();
            do // past the combo box's own line edit and the frames
                control = control->nextInFocusChain();
            while (control->objectName().isEmpty() || !(control->focusPolicy() & Qt::TabFocus));
        }
        QCOMPARE(tabOrder, QStringList({QStringLiteral("cmdPrinter"), QStringLiteral("Combo1"),
                                        QStringLiteral("cmdSair"), QStringLiteral("cmdVisualizar"),
                                        QStringLiteral("cmdSalvarPdf"),
                                        QStringLiteral("cmdSalvarPdfAssinado")}));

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
        report::CurrentPrinter current;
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
        report::CurrentPrinter current;
        QCOMPARE(Module1::SelectPrinter(wanted, printers_, current), !chosen.isEmpty());
        QCOMPARE(current.deviceName(printers_), chosen.isEmpty() ? printers_.defaultName : chosen);
    }

    void unknownPrinterIsReportedAndNothingPrinted()
    {
        AssessmentFixture f;
        report::CurrentPrinter current;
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
        report::CurrentPrinter current;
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
        report::CurrentPrinter current;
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
        report::CurrentPrinter current;
        testing::MessageBoxAnswerer message;
        results::frmResultados window(f.database(), printers_, current, {});
        QVERIFY(window.Form_Load());
        QVERIFY(message.shown);
        QCOMPARE(resultBox(window, 9)->text(), QString());
        QCOMPARE(resultBox(window, 10)->text(), QStringLiteral("10"));
    }

    // A hazard whose run lacks a row has no grade: the report would show it
    // as "00" and could call its class free of risk. Print, preview and PDF
    // refuse, naming it; nothing is printed, shown or written.
    void ungradedHazardRefusesTheReport_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("print") << QStringLiteral("cmdPrinter");
        QTest::newRow("preview") << QStringLiteral("cmdVisualizar");
        QTest::newRow("pdf") << QStringLiteral("cmdSalvarPdf");
    }

    void ungradedHazardRefusesTheReport()
    {
        QFETCH(QString, command);
        AssessmentFixture f;
        f.exec("DELETE FROM Analise WHERE Chave = 104; DELETE FROM Analise WHERE Chave = 171");
        TemporaryHome home;
        report::CurrentPrinter current;
        PrintLog log;
        results::frmResultados window(f.database(), printers_, current, log.factory());
        {
            testing::MessageBoxAnswerer loadError;
            QVERIFY(window.Form_Load());
        }
        window.findChild<QComboBox *>(QStringLiteral("Combo1"))
            ->setEditText(QStringLiteral("Jato"));
        window.show();
        testing::MessageBoxAnswerer message;
        QTest::mouseClick(window.findChild<QAbstractButton *>(command), Qt::LeftButton);
        QVERIFY(message.shown);
        QCOMPARE(message.icon, QMessageBox::Critical);
        QCOMPARE(message.title, QStringLiteral("Relatório incompleto"));
        QVERIFY2(message.text.contains(QStringLiteral(
                     "9 - O funcionário possui contato com algum tipo de produto químico?")),
                 qPrintable(message.text));
        QVERIFY(message.text.contains(QStringLiteral("14 - Possui funcionário que realiza")));
        QVERIFY(!message.text.contains(QStringLiteral("10 - ")));
        QVERIFY(log.printers.isEmpty());
        QCOMPARE(log.ended, 0);
        QCOMPARE(current.deviceName(printers_), QStringLiteral("PDF"));
        QVERIFY(entries(home.path()).isEmpty());
    }

    // The save dialog proposes the company's name and the day in the
    // documents folder; the file is written where the user chose.
    void savesThePdfWhereTheDialogSays()
    {
        AssessmentFixture f;
        f.exec("UPDATE Parametro SET nome = 'Metal/Sul: Ltda'; UPDATE Analise SET Valor = 8 "
               "WHERE Chave = 21");
        TemporaryHome home;
        QVERIFY(QDir(home.path()).mkdir(QStringLiteral("Documents")));
        QTemporaryDir target;
        const QString pdf = target.filePath(QStringLiteral("escolhido.pdf"));
        report::CurrentPrinter current;
        PrintLog log;
        results::frmResultados window(f.database(), printers_, current, log.factory());
        QVERIFY(window.Form_Load());
        window.show();
        {
            SaveDialogAnswerer dialog(pdf);
            testing::MessageBoxAnswerer message;
            QTest::mouseClick(button(window, "cmdSalvarPdf"), Qt::LeftButton);
            QCOMPARE(dialog.objectName, QStringLiteral("SaveReportDialog"));
            const QString documents =
                QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
            QVERIFY(documents.startsWith(home.path()));
            QCOMPARE(dialog.proposed,
                     QDir(documents).filePath(
                         QStringLiteral("Relatorio-Metal_Sul_ Ltda-%1.pdf")
                             .arg(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")))));
            QVERIFY2(!message.shown, qPrintable(message.text));
        }
        QVERIFY(log.printers.isEmpty()); // no printer involved
        QCOMPARE(entries(target.path()), QStringList{QStringLiteral("escolhido.pdf")});
        const QString info = testing::runTool(QStringLiteral("pdfinfo"), {pdf});
        QCOMPARE(testing::pdfPageCount(info), 2);
        QCOMPARE(testing::pdfInfoField(info, QStringLiteral("Subject")),
                 QStringLiteral("Metal/Sul: Ltda"));
        QCOMPARE(current.deviceName(printers_), QStringLiteral("PDF"));

        // Cancelling writes nothing.
        {
            SaveDialogAnswerer dialog{QString()};
            QTest::mouseClick(button(window, "cmdSalvarPdf"), Qt::LeftButton);
            QVERIFY(dialog.watcher.fired());
        }
        QCOMPARE(entries(target.path()), QStringList{QStringLiteral("escolhido.pdf")});
    }

    // An existing file is replaced only when the user confirms.
    void existingFileIsKeptUnlessConfirmed()
    {
        AssessmentFixture f;
        QTemporaryDir target;
        const QString pdf = target.filePath(QStringLiteral("relatorio.pdf"));
        QFile existing(pdf);
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.write("older report");
        existing.close();
        report::CurrentPrinter current;
        results::frmResultados window(f.database(), printers_, current, {});
        QVERIFY(window.Form_Load());
        window.show();
        bool asked = false;
        testing::ModalWatcher watcher([&](QWidget *modal) {
            auto *dialog = qobject_cast<QFileDialog *>(modal);
            QVERIFY(dialog);
            testing::ModalWatcher question([&](QWidget *box) {
                auto *messageBox = qobject_cast<QMessageBox *>(box);
                QVERIFY(messageBox && messageBox->button(QMessageBox::No));
                asked = true;
                QTest::mouseClick(messageBox->button(QMessageBox::No), Qt::LeftButton);
            });
            dialog->selectFile(pdf);
            static_cast<QDialog *>(dialog)->accept();
            dialog->reject();
        });
        QTest::mouseClick(button(window, "cmdSalvarPdf"), Qt::LeftButton);
        QVERIFY(asked);
        QCOMPARE(testing::fileBytes(pdf), QByteArray("older report"));
    }

    // A folder in the way of the file: the failure is told and nothing is left.
    void failedSaveIsToldAndLeavesNothing()
    {
        AssessmentFixture f;
        QTemporaryDir target;
        QFile notAFolder(target.filePath(QStringLiteral("arquivo")));
        QVERIFY(notAFolder.open(QIODevice::WriteOnly));
        notAFolder.close();
        report::CurrentPrinter current;
        results::frmResultados window(f.database(), printers_, current, {});
        QVERIFY(window.Form_Load());
        window.show();
        SaveDialogAnswerer dialog(target.filePath(QStringLiteral("arquivo/relatorio.pdf")));
        testing::MessageBoxAnswerer message;
        QTest::mouseClick(button(window, "cmdSalvarPdf"), Qt::LeftButton);
        QVERIFY(dialog.watcher.fired());
        QVERIFY(message.shown);
        QCOMPARE(message.icon, QMessageBox::Critical);
        QCOMPARE(message.title, QStringLiteral("Erro ao salvar"));
        QVERIFY(message.text.contains(QStringLiteral("não pôde ser gravado")));
        QCOMPARE(entries(target.path()), QStringList{QStringLiteral("arquivo")});
    }

    // A laudo lacking what it should not leave without is told before the
    // save dialog, each missing thing on its line: "Voltar" writes nothing and
    // asks nothing more, "Continuar" saves as before. A complete laudo, or a
    // report without laudo pages, asks nothing.
    void incompleteLaudoIsToldBeforeSaving_data()
    {
        QTest::addColumn<LaudoKind>("kind");
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::addColumn<QStringList>("windows");
        QTest::addColumn<bool>("written");
        const QStringList told{QStringLiteral("MessageBox")};
        const QStringList saved{QStringLiteral("SaveReportDialog")};
        QTest::newRow("incomplete, Voltar")
            << LaudoKind::Incomplete << QMessageBox::No << told << false;
        QTest::newRow("incomplete, Continuar")
            << LaudoKind::Incomplete << QMessageBox::Yes << told + saved << true;
        QTest::newRow("complete") << LaudoKind::Complete << QMessageBox::No << saved << true;
        QTest::newRow("no laudo") << LaudoKind::None << QMessageBox::No << saved << true;
    }

    void incompleteLaudoIsToldBeforeSaving()
    {
        QFETCH(LaudoKind, kind);
        QFETCH(QMessageBox::StandardButton, answer);
        QFETCH(QStringList, windows);
        QFETCH(bool, written);
        AssessmentFixture f;
        TemporaryHome home;
        QTemporaryDir target;
        const QString pdf = target.filePath(QStringLiteral("laudo.pdf"));
        report::CurrentPrinter current;
        results::frmResultados window(f.database(), printers_, current, {});
        QVERIFY(window.Form_Load());
        window.setLaudo(laudoOfKind(kind), QStringLiteral("Metalúrgica Souza"));
        window.show();
        testing::ModalAnswers answers({pdf});
        answers.setQuestionAnswer(answer);
        QTest::mouseClick(button(window, "cmdSalvarPdf"), Qt::LeftButton);
        QCOMPARE(answers.names(), windows);
        QCOMPARE(entries(target.path()),
                 written ? QStringList{QStringLiteral("laudo.pdf")} : QStringList());
        if (kind != LaudoKind::Incomplete)
            return;
        const testing::ModalAnswers::Seen box = answers.boxes().value(0);
        QCOMPARE(box.title, QStringLiteral("Laudo incompleto"));
        QCOMPARE(box.icon, QMessageBox::Warning);
        QCOMPARE(box.text, QStringLiteral("Falta informar no laudo:\r\n\r\n"
                                          "Número da ART\r\n"
                                          "Data da avaliação\r\n"
                                          "Conclusão do agente 2 (pendente)\r\n\r\n"
                                          "Continuar assim mesmo?"));
        QStringList buttons = box.buttons;
        buttons.sort();
        QCOMPARE(buttons, QStringList({QStringLiteral("&Continuar"), QStringLiteral("&Voltar")}));
    }

    // Escape and Enter leave the question as "Voltar" does.
    void questionLeftByKeyGoesBack_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Escape") << int(Qt::Key_Escape);
        QTest::newRow("Enter") << int(Qt::Key_Return);
    }

    void questionLeftByKeyGoesBack()
    {
        QFETCH(int, key);
        AssessmentFixture f;
        QTemporaryDir target;
        report::CurrentPrinter current;
        results::frmResultados window(f.database(), printers_, current, {});
        QVERIFY(window.Form_Load());
        window.setLaudo(laudoOfKind(LaudoKind::Incomplete), QStringLiteral("Metalúrgica Souza"));
        window.show();
        // A save dialog, should one come, would choose a file there.
        testing::ModalAnswers answers({target.filePath(QStringLiteral("laudo.pdf"))});
        int pressed = 0;
        answers.setOnEachLook([&pressed, key](QWidget *modal) {
            if (qobject_cast<QMessageBox *>(modal) != nullptr && pressed++ == 0)
                QTest::keyClick(modal, Qt::Key(key));
        });
        QTest::mouseClick(button(window, "cmdSalvarPdf"), Qt::LeftButton);
        QCOMPARE(pressed, 1);
        QCOMPARE(answers.names(), QStringList());
        QCOMPARE(entries(target.path()), QStringList());
    }

    // Printing sends the report as it is: nothing is asked of the laudo.
    void printingAsksNothingOfTheLaudo()
    {
        AssessmentFixture f;
        report::CurrentPrinter current;
        PrintLog log;
        results::frmResultados window(f.database(), printers_, current, log.factory());
        QVERIFY(window.Form_Load());
        window.setLaudo(laudoOfKind(LaudoKind::Incomplete), QStringLiteral("Metalúrgica Souza"));
        window.show();
        testing::ModalAnswers answers;
        answers.setQuestionAnswer(QMessageBox::No);
        QTest::mouseClick(button(window, "cmdPrinter"), Qt::LeftButton);
        QCOMPARE(answers.names(), QStringList());
        QCOMPARE(log.ended, 1);
    }

    // The preview shows page 1 in landscape and page 2 in portrait, and prints
    // as the print button does, printer check included.
    void previewShowsBothPagesAndPrintsLikeThePrintButton()
    {
        AssessmentFixture f;
        report::CurrentPrinter current;
        PrintLog log;
        results::frmResultados window(f.database(), printers_, current, log.factory());
        QVERIFY(window.Form_Load());
        auto *combo = window.findChild<QComboBox *>(QStringLiteral("Combo1"));
        window.show();

        struct Seen {
            QString name;
            QList<int> pageCounts;
            QList<QPageLayout::Orientation> orientations;
            bool printerMissingTold = false;
        } seen;
        // First with a printer nobody has: shown on A4, print refused.
        combo->setEditText(QStringLiteral("Nenhuma"));
        auto inspect = [&](QWidget *modal, bool printable) {
            seen.name = modal->objectName();
            for (const char *name : {"Pagina1", "Pagina2"}) {
                auto *page = modal->findChild<QPrintPreviewWidget *>(QString::fromLatin1(name));
                QVERIFY(page);
                seen.pageCounts << page->pageCount();
                seen.orientations << page->orientation();
            }
            auto *zoomIn = modal->findChild<QAbstractButton *>(QStringLiteral("cmdAmpliar"));
            auto *page1 = modal->findChild<QPrintPreviewWidget *>(QStringLiteral("Pagina1"));
            const qreal before = page1->zoomFactor();
            QTest::mouseClick(zoomIn, Qt::LeftButton);
            QVERIFY(page1->zoomFactor() > before);
            {
                testing::MessageBoxAnswerer message;
                QTest::mouseClick(modal->findChild<QAbstractButton *>(QStringLiteral("cmdPrinter")),
                                  Qt::LeftButton);
                seen.printerMissingTold =
                    message.shown && message.text == QStringLiteral("Impressora não encontrada");
            }
            if (!printable)
                QTest::mouseClick(modal->findChild<QAbstractButton *>(QStringLiteral("cmdFechar")),
                                  Qt::LeftButton);
        };
        {
            testing::ModalWatcher watcher([&](QWidget *modal) { inspect(modal, false); });
            QTest::mouseClick(button(window, "cmdVisualizar"), Qt::LeftButton);
        }
        QCOMPARE(seen.name, QStringLiteral("ReportPreview"));
        QCOMPARE(seen.pageCounts, QList<int>({1, 1}));
        QCOMPARE(seen.orientations,
                 QList<QPageLayout::Orientation>({QPageLayout::Landscape, QPageLayout::Portrait}));
        QVERIFY(seen.printerMissingTold);
        QVERIFY(log.printers.isEmpty());

        // Then on a listed printer: printed there, and the preview closes.
        seen = {};
        combo->setEditText(QStringLiteral("Jato"));
        {
            testing::ModalWatcher watcher([&](QWidget *modal) { inspect(modal, true); });
            QTest::mouseClick(button(window, "cmdVisualizar"), Qt::LeftButton);
        }
        QCOMPARE(seen.orientations,
                 QList<QPageLayout::Orientation>({QPageLayout::Landscape, QPageLayout::Portrait}));
        QVERIFY(!seen.printerMissingTold);
        QCOMPARE(log.printers, QStringList{QStringLiteral("Jato")});
        QCOMPARE(log.ended, 1);
        QCOMPARE(current.deviceName(printers_), QStringLiteral("Jato"));
    }

    void withoutDatabaseSaysSo()
    {
        report::CurrentPrinter current;
        testing::MessageBoxAnswerer message;
        results::showResults(nullptr, nullptr, printers_, current, {});
        QVERIFY(message.shown);
    }
};

QTEST_MAIN(ResultsTest)
#include "tst_results.moc"
