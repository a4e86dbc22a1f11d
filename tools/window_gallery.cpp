// Saves a picture of every window of the program, drawn from a fresh
// assessment file in a temporary folder: `quvera-window-gallery OUTPUT_FOLDER`.
// Used to keep the screenshots in the documentation current.
#include "app/CompanyForm.h"
#include "app/Menu.h"
#include "app/Program.h"
#include "app/SupportWindow.h"
#include "catalogue/AnswerKeys.h"
#include "catalogue/HazardCatalogue.h"
#include "catalogue/HelpTopics.h"
#include "laudo/LaudoWindow.h"
#include "questionnaires/QuestionnaireForm.h"
#include "report/PrinterPage.h"
#include "report/Report.h"
#include "report/ReportPreview.h"
#include "results/ResultsWindow.h"
#include "results/SignDialog.h"
#include "screening/HelpDialog.h"
#include "screening/ScreeningForm.h"
#include "store/AssessmentFile.h"
#include "store/Database.h"
#include "store/DatabaseLocation.h"
#include "store/LaudoStore.h"
#include "support/DatabasePath.h"
#include "support/GalleryLaudo.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

namespace {

// Saved as `name`.png, by default the window's name.
void save(QWidget &window, const QString &folder, const QString &name = {})
{
    window.show();
    QApplication::processEvents();
    const QString path = QDir(folder).filePath((name.isEmpty() ? window.objectName() : name) +
                                               QStringLiteral(".png"));
    // On a real X server the picture is read back from the screen, as shown;
    // elsewhere the window draws itself into it.
    if (QGuiApplication::platformName() == QLatin1StringView("xcb")) {
        QThread::msleep(150);
        QApplication::processEvents();
        window.screen()->grabWindow(window.winId()).save(path);
    } else {
        window.grab().save(path);
    }
    window.hide();
    QTextStream(stdout) << path << '\n';
}

// The main window with its menu `name` open, as one picture.
void saveOpenMenu(QMainWindow &window, const QString &name, const QString &folder)
{
    auto *menu = window.findChild<QMenu *>(name);
    if (menu == nullptr)
        return;
    window.show();
    QApplication::processEvents();
    QMenuBar *bar = window.menuBar();
    menu->popup(bar->mapToGlobal(bar->actionGeometry(menu->menuAction()).bottomLeft()));
    QApplication::processEvents();
    const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
    if (QGuiApplication::platformName() == QLatin1StringView("xcb")) {
        QThread::msleep(150);
        QApplication::processEvents();
        const QRect area = window.frameGeometry().united(menu->geometry());
        window.screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).save(path);
    } else {
        menu->grab().save(path);
    }
    menu->hide();
    window.hide();
    QTextStream(stdout) << path << '\n';
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    app::usePortugueseLocale();
    if (argc != 2)
        return 2;
    const QString output = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(output);

    QTemporaryDir folder;
    const QString path = testing::databasePath(folder.path());
    if (!store::createAssessmentFile(path, store::databasePassword(), catalogue::answerKeys()))
        return 1;

    app::ProgramState state{QFile::encodeName(folder.path()), {}, 0};
    const std::unique_ptr<app::Menu> menu = app::Menu::start(state);
    if (!menu)
        return 1;
    save(*menu, output);
    saveOpenMenu(*menu, QStringLiteral("mnuArquivo"), output);

    app::frmCadastro company(state);
    company.Form_Load();
    save(company, output);
    app::frmInformacoes support;
    save(support, output);

    screening::frmAnalise screeningForm(state.BancoDados, {});
    screeningForm.Form_Load();
    save(screeningForm, output);

    for (const auto &topic : catalogue::helpTopics()) {
        screening::HelpDialog dialog(topic.hazard,
                                     screeningForm.questionLabel(topic.hazard)->text());
        save(dialog, output);
    }
    results::frmResultados resultsWindow(state.BancoDados, state.printers, state.currentPrinter,
                                         {});
    resultsWindow.Form_Load();
    save(resultsWindow, output);
    results::frmAssinar signing;
    save(signing, output);

    // The report of the same (empty) assessment, as a PDF.
    report::ReportContent content;
    content.grades = resultsWindow.grades();
    for (const auto &h : catalogue::hazards())
        content.questions[static_cast<size_t>(h.number - 1)] = QString::fromUtf8(h.question);
    content.date = QDate::currentDate();
    auto page = report::PrinterPage::toPdfFile(QDir(output).filePath(QStringLiteral("report.pdf")));
    if (!report::PrintReport(*page, content))
        return 1;

    // Its preview, on A4 paper as when no printer is installed.
    report::ReportPreview preview(QString(), content, {});
    save(preview, output);

    for (int hazard = 1; hazard <= catalogue::kHazardCount; ++hazard) {
        questionnaires::QuestionnaireForm questionnaire(state.BancoDados, hazard);
        questionnaire.Form_Load();
        save(questionnaire, output);
    }

    // Last, so that every picture above is of the empty assessment: the
    // laudo window and the report's laudo pages, of a laudo filled in.
    if (!store::saveLaudo(*state.BancoDados, testing::galleryLaudo()))
        return 1;
    laudo::frmLaudo laudoWindow(state.BancoDados);
    if (!laudoWindow.Form_Load())
        return 1;
    save(laudoWindow, output);
    auto *tabs = laudoWindow.findChild<QTabWidget *>(QStringLiteral("tabLaudo"));
    tabs->setCurrentIndex(2);
    save(laudoWindow, output, QStringLiteral("frmLaudo-Avaliacao"));
    tabs->setCurrentIndex(3);
    save(laudoWindow, output, QStringLiteral("frmLaudo-Agentes"));
    content.laudo = testing::galleryLaudo();
    content.companyName = testing::galleryCompanyName();
    auto laudoPage =
        report::PrinterPage::toPdfFile(QDir(output).filePath(QStringLiteral("laudo.pdf")));
    if (!report::PrintReport(*laudoPage, content))
        return 1;
    return 0;
}
