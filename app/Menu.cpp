#include "app/Menu.h"

#include "app/CompanyForm.h"
#include "app/DataPlace.h"
#include "app/FileMenu.h"
#include "app/HandOver.h"
#include "app/SupportWindow.h"
#include "app/Version.h"
#include "laudo/LaudoWindow.h"
#include "questionnaires/QuestionnaireForm.h"
#include "report/PrinterPage.h"
#include "results/ResultsWindow.h"
#include "screening/ScreeningForm.h"
#include "store/AssessmentFile.h"
#include "store/Database.h"
#include "store/DatabaseLocation.h"
#include "store/FileLock.h"
#include "ui/MessageBox.h"
#include "ui/Twips.h"

#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QPainter>
#include <QShortcut>
#include <QStatusBar>
#include <QSvgRenderer>
#include <QTimer>

#include <future>

namespace app {

namespace {

QAction *namedAction(QWidget *owner, const QString &name, const QString &text)
{
    auto *action = new QAction(text, owner);
    action->setObjectName(name);
    return action;
}

// A fixed picture, drawn from its SVG file into a pixmap at the screen's pixel
// ratio, so that each paint is a copy. Drawn on its first paint, or ahead of
// it by prepare(): at start-up, while the database opens.
class Picture final : public QWidget {
public:
    Picture(const QString &file, const QString &name, const QRect &geometry, QWidget *parent)
        : QWidget(parent), file_(file)
    {
        setObjectName(name);
        setGeometry(geometry);
    }

    // Draws the pixmap unless it already fits the widget's size and pixel ratio.
    void prepare()
    {
        const qreal ratio = devicePixelRatioF();
        const QSize pixels = (QSizeF(size()) * ratio).toSize();
        if (!pixmap_.isNull() && pixmap_.size() == pixels && pixmap_.devicePixelRatio() == ratio)
            return;
        QPixmap pixmap(pixels);
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        QSvgRenderer(file_).render(&painter);
        painter.end();
        pixmap_ = pixmap;
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        prepare();
        QPainter(this).drawPixmap(0, 0, pixmap_);
    }

private:
    QString file_;
    QPixmap pixmap_;
};

QIcon programIcon()
{
    return QIcon(QStringLiteral(":/icon.svg"));
}

// The start file when one was named, else the program folder's own file;
// held by this copy for as long as it stays open.
// A packaged program's own file is first made from its template when missing.
core::Result<std::shared_ptr<store::Database>> openDatabase(const QByteArray &path,
                                                            const QByteArray &password,
                                                            const QByteArray &templateFile = {})
{
    if (!templateFile.isEmpty()) {
        if (core::Status made = makeMissingFile(path, templateFile, password); !made)
            return made.error();
    }
    return store::Database::OpenAssessment(path, password);
}

QLabel *statusPanel(const QString &text, const QString &name)
{
    auto *panel = new QLabel(text);
    panel->setObjectName(name);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    return panel;
}

} // namespace

Menu::Menu(ProgramState &state, std::unique_ptr<SingleInstance> instance,
           std::unique_ptr<HandOverServer> handOver, QWidget *parent)
    : QMainWindow(parent), state_(state), instance_(std::move(instance)),
      handOver_(handOver.release())
{
    if (handOver_ != nullptr) {
        handOver_->setParent(this);
        connect(handOver_, &HandOverServer::fileHandedOver, this, &Menu::takeHandedOverFile);
    }
    setObjectName(QStringLiteral("Menu"));
    setWindowTitle(QStringLiteral("Software Quvera"));
    setWindowIcon(programIcon());
    fileMenu_ = new FileMenu(state_, this);
    buildWindow();
    buildMenus();
    // A title screen of one size: the logo fills it, and nothing is gained
    // by enlarging it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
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

    new Picture(QStringLiteral(":/logo.svg"), QStringLiteral("Image1"), QRect(22, 8, 575, 288),
                client);

    auto *title = new QLabel(QStringLiteral("Lumbrana"), client);
    title->setObjectName(QStringLiteral("Label1"));
    title->setFont(ui::verdana(20, true));
    title->setGeometry(34, 14, 240, 40);

    new Picture(QStringLiteral(":/picture2.svg"), QStringLiteral("Image2"), QRect(517, 216, 80, 80),
                client);

    setCentralWidget(client);

    auto *status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("StatusBar1"));
    status->setSizeGripEnabled(false);
    status->addWidget(statusPanel(QStringLiteral("Lumbrana"), QStringLiteral("Panel1")));
    status->addWidget(statusPanel(QStringLiteral("Avaliação preliminar de insalubridade e "
                                                 "periculosidade"),
                                  QStringLiteral("Panel2")),
                      1);
    status->addWidget(statusPanel(QStringLiteral("Version: ") + QLatin1StringView(kVersion),
                                  QStringLiteral("Panel3")));
    setStatusBar(status);
}

void Menu::buildMenus()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("MenuBar"));
    // On every desktop the menus belong to this window, as on the one it was
    // drawn for.
    bar->setNativeMenuBar(false);

    QAction *cadastro =
        namedAction(this, QStringLiteral("mnuCadastro"), QStringLiteral("&Cadastro"));
    QAction *analise =
        namedAction(this, QStringLiteral("mnuAnalise"), QStringLiteral("&Questionário"));
    QAction *laudo = namedAction(this, QStringLiteral("mnuLaudo"), QStringLiteral("&Laudo"));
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

    bar->addMenu(fileMenu_->menu());
    bar->addAction(cadastro);
    bar->addAction(analise);
    bar->addAction(laudo);
    bar->addMenu(util);
    bar->addAction(sair);

    // F10 takes the keyboard into the menu bar and opens its first menu, as in
    // other desktop programs; Alt and the access keys work as before.
    auto *f10 = new QShortcut(QKeySequence(Qt::Key_F10), this);
    f10->setObjectName(QStringLiteral("F10"));
    connect(f10, &QShortcut::activated, bar, [bar] {
        for (QAction *action : bar->actions()) {
            if (action->isVisible() && action->isEnabled() && !action->isSeparator()) {
                bar->setActiveAction(action);
                return;
            }
        }
    });

    openFromBar(cadastro, &Menu::mnuCadastro_Click);
    openFromBar(analise, &Menu::mnuAnalise_Click);
    openFromBar(laudo, &Menu::mnuLaudo_Click);
    connect(suporte, &QAction::triggered, this, &Menu::mnuSuporte_Click);
    connect(sair, &QAction::triggered, this, &Menu::mnuSair_Click);
    // A new assessment starts with its company record.
    connect(fileMenu_, &FileMenu::newAssessmentOpened, this, &Menu::mnuCadastro_Click);
}

void Menu::openFromBar(QAction *item, void (Menu::*open)())
{
    // Chosen in the menu bar (F10 or Alt, the arrows, Enter), the window opens
    // once the bar has let the keyboard go: opened at once, the bar takes the
    // keyboard back only when the window closes, and a screen reader is left
    // on the item instead of the main window.
    connect(item, &QAction::triggered, this, [this, item, open] {
        if (menuBar()->activeAction() == item)
            QTimer::singleShot(0, this, open);
        else
            (this->*open)();
    });
}

std::unique_ptr<Menu> Menu::start(ProgramState &state)
{
    QApplication::setWindowIcon(programIcon());
    // Nothing is received before the window below connects to it: the event
    // loop first runs once the window is there.
    auto handOver = std::make_unique<HandOverServer>();
    if (!state.startFile.isEmpty() &&
        listenOrHandOver(*handOver, state.startFile) == StartRole::HandedOver)
        return nullptr;
    state.openFile = state.startFile;
    auto instance = std::make_unique<SingleInstance>(state.programFolder);
    if (!passesSingleInstanceCheck(state, *instance))
        return nullptr;
    // Without a file, only once this is no second copy, which would end with
    // the files handed to it.
    if (state.startFile.isEmpty())
        handOver->listen();

    // The connection is made on the worker and used here only once get() has
    // handed it over, so no two threads ever use it at the same time.
    QEventLoop opening;
    std::future<core::Result<std::shared_ptr<store::Database>>> opened =
        std::async(std::launch::async,
                   [&opening, path = state.openFileBytes(), password = store::databasePassword(),
                    templateFile = state.openFile.isEmpty() ? state.templateFile : QByteArray()] {
                       auto result = openDatabase(path, password, templateFile);
                       QMetaObject::invokeMethod(&opening, &QEventLoop::quit, Qt::QueuedConnection);
                       return result;
                   });

    std::unique_ptr<Menu> menu(new Menu(state, std::move(instance), std::move(handOver), nullptr));
    // What show() and the first paint would do first; done here, it too
    // overlaps the opening.
    menu->ensurePolished();
    menu->layout()->activate();
    for (QWidget *child : menu->findChildren<QWidget *>()) {
        if (auto *picture = dynamic_cast<Picture *>(child))
            picture->prepare();
    }

    // Later starts are answered meanwhile, however long the opening takes;
    // nothing of the program is on the screen for input to reach.
    opening.exec(QEventLoop::ExcludeUserInputEvents);
    if (!menu->takeOpenedDatabaseShowingFailure(opened.get()) && menu->pendingFiles_.isEmpty())
        return nullptr;
    menu->startedUp_ = true;
    menu->openHandedOverFiles();
    return menu;
}

// Step 1 of the start-up. False for a second copy, whose box has been shown.
// A lock that could not be tried (no folder of the user's own for it, say)
// says nothing about another copy: it is told, and the start-up goes on. A
// start with a file of its own is not a second copy: whether it may use that
// file is for the file's lock to say.
bool Menu::passesSingleInstanceCheck(const ProgramState &state, SingleInstance &instance)
{
    const core::Result<bool> acquired = instance.tryAcquire();
    if (!state.startFile.isEmpty())
        return true;
    if (!acquired) {
        ui::showError(nullptr, QStringLiteral("Erro"), openingErrorText(acquired.error()));
        return true;
    }
    if (!*acquired) {
        showSecondCopyRefused();
        return false;
    }
    return true;
}

void Menu::showSecondCopyRefused()
{
    ui::showWarning(nullptr, QStringLiteral("Programa Paralizado!"),
                    QStringLiteral("Programa ativo pela segunda vez, será fechado!"));
}

bool Menu::takeOpenedDatabaseShowingFailure(core::Result<std::shared_ptr<store::Database>> opened)
{
    if (opened) {
        state_.BancoDados = std::move(opened).value();
        fileMenu_->noteOpenFile();
        return true;
    }
    if (store::isFileInUse(opened.error())) {
        FileMenu::showFileInUse(nullptr, opened.error());
        return false;
    }
    ui::showError(nullptr, QStringLiteral("Erro"), openingErrorText(opened.error()));
    return true;
}

void Menu::takeHandedOverFile(const QByteArray &path)
{
    pendingFiles_.append(path);
    // During the start-up it waits for the start's own file.
    if (!startedUp_)
        return;
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
    openHandedOverFiles();
}

void Menu::openHandedOverFiles()
{
    // Not while a window of the program is open above this one: its cursors
    // are on the open file.
    if (QApplication::activeModalWidget() != nullptr ||
        QApplication::activePopupWidget() != nullptr) {
        QTimer::singleShot(250, this, &Menu::openHandedOverFiles);
        return;
    }
    // By the name's bytes as the start gave them.
    while (!pendingFiles_.isEmpty())
        fileMenu_->openAssessment(pendingFiles_.takeFirst());
}

QString Menu::openingErrorText(const core::Error &error)
{
    return QStringLiteral("Ocorreu um erro na Abertura de Arquivos.\r\n"
                          "Como referência, anote o seguinte número: \r\n"
                          "Número de Erro => %1\r\n"
                          "Ref.: %2")
        .arg(error.referenceNumber())
        // A line break in the description would add lines to the box.
        .arg(QString(error.description)
                 .replace(QLatin1StringView("\r\n"), QLatin1StringView(" "))
                 .replace(QLatin1Char('\r'), QLatin1Char(' '))
                 .replace(QLatin1Char('\n'), QLatin1Char(' ')));
}

void Menu::mnuCadastro_Click()
{
    state_.OpcaoCadastro = 0;
    showCompanyForm(this, state_);
    // The recent list shows the company's name as it now stands.
    fileMenu_->noteOpenFile();
    if (state_.OpcaoCadastro == 1)
        screening::showScreeningForm(this, state_.BancoDados, screeningOpeners());
}

void Menu::mnuAnalise_Click()
{
    screening::showScreeningForm(this, state_.BancoDados, screeningOpeners());
}

void Menu::mnuLaudo_Click()
{
    laudo::showLaudoWindow(this, state_.BancoDados);
}

screening::ScreeningOpeners Menu::screeningOpeners() const
{
    screening::ScreeningOpeners openers;
    openers.questionnaire = [this](QWidget *parent, int hazard) {
        questionnaires::showQuestionnaire(parent, state_.BancoDados, hazard);
    };
    openers.results = [this](QWidget *parent) {
        results::showResults(parent, state_.BancoDados, state_.printers, state_.currentPrinter,
                             [](const QString &printer) -> std::unique_ptr<report::ReportPage> {
                                 return report::PrinterPage::onPrinter(printer);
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

#include "moc_Menu.cpp"
