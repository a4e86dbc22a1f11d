#include "app/Menu.h"

#include "app/CompanyForm.h"
#include "app/SupportWindow.h"
#include "questionnaires/QuestionnaireForm.h"
#include "results/PrinterPage.h"
#include "results/ResultsWindow.h"
#include "screening/ScreeningForm.h"
#include "store/Database.h"
#include "store/DatabaseLocation.h"
#include "ui/MessageBox.h"
#include "ui/Twips.h"

#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QSvgWidget>

namespace app {

namespace {

QAction *namedAction(QWidget *owner, const QString &name, const QString &text)
{
    auto *action = new QAction(text, owner);
    action->setObjectName(name);
    return action;
}

QLabel *statusPanel(const QString &text, const QString &name)
{
    auto *panel = new QLabel(text);
    panel->setObjectName(name);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    return panel;
}

} // namespace

Menu::Menu(ProgramState &state, QWidget *parent)
    : QMainWindow(parent), state_(state), instance_(state.programFolder)
{
    setObjectName(QStringLiteral("Menu"));
    setWindowTitle(QStringLiteral("Software Quvera"));
    setWindowIcon(QIcon(QStringLiteral(":/icon.svg")));
    buildWindow();
    buildMenus();
}

Menu::~Menu() = default;

void Menu::buildWindow()
{
    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    client->setFixedSize(605, 304);
    client->setAutoFillBackground(true);

    auto *strip = new QLabel(client);
    strip->setObjectName(QStringLiteral("Label2"));
    strip->setGeometry(0, 0, 10, 304);
    strip->setStyleSheet(QStringLiteral("background-color: #000080;"));

    auto *logo = new QSvgWidget(QStringLiteral(":/logo.svg"), client);
    logo->setObjectName(QStringLiteral("Image1"));
    logo->setGeometry(22, 8, 575, 288);

    auto *title = new QLabel(QStringLiteral("Lumbrana"), client);
    title->setObjectName(QStringLiteral("Label1"));
    title->setFont(ui::verdana(20, true));
    title->setGeometry(34, 14, 240, 40);

    auto *second = new QSvgWidget(QStringLiteral(":/picture2.svg"), client);
    second->setObjectName(QStringLiteral("Image2"));
    second->setGeometry(517, 216, 80, 80);

    setCentralWidget(client);

    auto *status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("StatusBar1"));
    status->setSizeGripEnabled(false);
    status->addWidget(statusPanel(QStringLiteral("Lumbrana"), QStringLiteral("Panel1")));
    status->addWidget(statusPanel(QStringLiteral("Avaliação preliminar de insalubridade e "
                                                 "periculosidade"),
                                  QStringLiteral("Panel2")),
                      1);
    status->addWidget(statusPanel(QStringLiteral("Version: 19.06.20"), QStringLiteral("Panel3")));
    setStatusBar(status);
}

void Menu::buildMenus()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("MenuBar"));
    // On every desktop the menus belong to this window, as on the one it was
    // drawn for.
    bar->setNativeMenuBar(false);

    QAction *cadastro = namedAction(this, QStringLiteral("mnuCadastro"), QStringLiteral("&Cadastro"));
    QAction *analise =
        namedAction(this, QStringLiteral("mnuAnalise"), QStringLiteral("&Questionário"));
    auto *util = new QMenu(QStringLiteral("&Informações"), this);
    util->setObjectName(QStringLiteral("mnuUtil"));
    util->menuAction()->setObjectName(QStringLiteral("mnuUtilAction"));
    QAction *compactar = namedAction(this, QStringLiteral("mnuCompactar"),
                                     QStringLiteral("&Compactar Banco de Dados"));
    QAction *suporte = namedAction(this, QStringLiteral("mnuSuporte"), QStringLiteral("&Suporte"));
    QAction *sair = namedAction(this, QStringLiteral("mnuSair"), QStringLiteral("&Sair"));

    // The database is never compacted by the program: the item is shown, inert.
    compactar->setEnabled(false);
    util->addAction(compactar);
    util->addAction(suporte);

    bar->addAction(cadastro);
    bar->addAction(analise);
    bar->addMenu(util);
    bar->addAction(sair);

    connect(cadastro, &QAction::triggered, this, &Menu::mnuCadastro_Click);
    connect(analise, &QAction::triggered, this, &Menu::mnuAnalise_Click);
    connect(suporte, &QAction::triggered, this, &Menu::mnuSuporte_Click);
    connect(sair, &QAction::triggered, this, &Menu::mnuSair_Click);
}

bool Menu::Form_Load()
{
    if (!instance_.tryAcquire()) {
        ui::showWarning(nullptr, QStringLiteral("Programa Paralizado!"),
                        QStringLiteral("Programa ativo pela segunda vez, será fechado!"));
        return false;
    }
    auto opened = store::Database::OpenDatabase(store::databasePath(state_.programFolder),
                                                store::databasePassword());
    if (opened)
        state_.BancoDados = std::move(opened).value();
    else
        ui::showError(nullptr, QStringLiteral("Erro"), openingErrorText(opened.error()));
    return true;
}

QString Menu::openingErrorText(const store::Error &error)
{
    return QStringLiteral("Ocorreu um erro na Abertura de Arquivos.\r\n"
                          "Como referência, anote o seguinte número: \r\n"
                          "Número de Erro => %1\r\n"
                          "Ref.: %2")
        .arg(error.code)
        .arg(error.description);
}

void Menu::mnuCadastro_Click()
{
    state_.OpcaoCadastro = 0;
    showCompanyForm(this, state_);
    if (state_.OpcaoCadastro == 1)
        screening::showScreeningForm(this, state_.BancoDados, screeningOpeners());
}

void Menu::mnuAnalise_Click()
{
    screening::showScreeningForm(this, state_.BancoDados, screeningOpeners());
}

screening::ScreeningOpeners Menu::screeningOpeners() const
{
    screening::ScreeningOpeners openers;
    openers.questionnaire = [this](QWidget *parent, int hazard) {
        questionnaires::showQuestionnaire(parent, state_.BancoDados, hazard);
    };
    openers.results = [this](QWidget *parent) {
        results::showResults(parent, state_.BancoDados, state_.printers, state_.currentPrinter,
                             [](const QString &printer) -> std::unique_ptr<results::ReportPage> {
                                 return results::PrinterPage::onPrinter(printer);
                             });
    };
    return openers;
}

void Menu::mnuSuporte_Click()
{
    showSupportWindow(this);
}

void Menu::mnuSair_Click()
{
    close();
}

} // namespace app
