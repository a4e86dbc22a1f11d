// What a screen reader and voice control reach through Qt's accessibility
// interfaces: every control a user acts on has a name, every option is
// announced with its question, and choosing an option through the interface
// runs what a click runs. And the keyboard as a blind user relies on it: Tab
// enters a question on its answer, a window's text is its description, Enter
// presses the focused button and F10 opens the first menu.
#include "app/CompanyForm.h"
#include "app/Menu.h"
#include "app/ProgramState.h"
#include "app/SupportWindow.h"
#include "catalogue/HazardCatalogue.h"
#include "laudo/LaudoWindow.h"
#include "questionnaires/QuestionnaireForm.h"
#include "results/ResultsWindow.h"
#include "results/SignDialog.h"
#include "screening/HelpDialog.h"
#include "screening/ScreeningForm.h"
#include "support/EnvironmentSetting.h"
#include "support/TestFiles.h"
#include "ui/KeyboardConventions.h"
#include "ui/WholeTextRun.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <memory>
#include <vector>

using testing::AssessmentFixture;

namespace {

using WindowMaker = std::function<std::unique_ptr<QWidget>(const AssessmentFixture &)>;

QString accessibleText(QWidget *widget, QAccessible::Text kind)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
    return face != nullptr ? face->text(kind) : QString();
}

// The question an option is announced with: its first labelled-by relation.
QLabel *announcedQuestion(QRadioButton *option)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(option);
    if (face == nullptr)
        return nullptr;
    const auto labels = face->relations(QAccessible::Label);
    return labels.isEmpty() ? nullptr : qobject_cast<QLabel *>(labels.first().first->object());
}

// Shows the window and gives it the keyboard, as the desktop does a new window.
bool showActive(QWidget *window)
{
    window->show();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

void chooseThroughTheInterface(QAbstractButton *option)
{
    QAccessible::queryAccessibleInterface(option)->actionInterface()->doAction(
        QAccessibleActionInterface::toggleAction());
}

std::unique_ptr<QWidget> loadedScreeningForm(const AssessmentFixture &f, const char *arrange)
{
    if (arrange != nullptr)
        f.exec(arrange);
    screening::ScreeningOpeners openers;
    openers.questionnaire = [](QWidget *, int) {
    };
    auto form = std::make_unique<screening::frmAnalise>(f.database(), openers);
    return form->Form_Load() ? std::unique_ptr<QWidget>(std::move(form)) : nullptr;
}

std::unique_ptr<QWidget> loadedQuestionnaire(const AssessmentFixture &f, int hazard)
{
    auto form = std::make_unique<questionnaires::QuestionnaireForm>(f.database(), hazard);
    return form->Form_Load() ? std::unique_ptr<QWidget>(std::move(form)) : nullptr;
}

std::unique_ptr<QWidget> signingWindow(const AssessmentFixture &)
{
    return std::make_unique<results::frmAssinar>();
}

std::unique_ptr<QWidget> helpDialog(int hazard)
{
    return std::make_unique<screening::HelpDialog>(
        hazard, QString::fromUtf8(catalogue::hazard(hazard).question));
}

std::unique_ptr<QWidget> supportWindow(const AssessmentFixture &)
{
    return std::make_unique<app::frmInformacoes>();
}

std::unique_ptr<QWidget> companyForm(const AssessmentFixture &f)
{
    static std::unique_ptr<app::ProgramState> state;
    state = std::make_unique<app::ProgramState>(QFile::encodeName(f.folder()), f.database());
    auto form = std::make_unique<app::frmCadastro>(*state);
    return form->Form_Load() ? std::unique_ptr<QWidget>(std::move(form)) : nullptr;
}

// The laudo window on each of its tabs, so that every box is seen shown.
std::unique_ptr<QWidget> laudoWindow(const AssessmentFixture &f, int tab)
{
    f.setAnswer(1, 1);
    auto window = std::make_unique<laudo::frmLaudo>(f.database());
    if (!window->Form_Load())
        return nullptr;
    window->findChild<QTabWidget *>(QStringLiteral("tabLaudo"))->setCurrentIndex(tab);
    return window;
}

// The main window as the program starts it, on the fixture's folder and file.
std::unique_ptr<app::Menu> startedMenu(const AssessmentFixture &f)
{
    static std::unique_ptr<app::ProgramState> state;
    state = std::make_unique<app::ProgramState>(QFile::encodeName(f.folder()));
    return app::Menu::start(*state);
}

std::unique_ptr<QWidget> resultsWindow(const AssessmentFixture &f)
{
    static const report::SystemPrinters printers;
    static report::CurrentPrinter current;
    auto window = std::make_unique<results::frmResultados>(f.database(), printers, current,
                                                           results::PageFactory{});
    return window->Form_Load() ? std::unique_ptr<QWidget>(std::move(window)) : nullptr;
}

// A row for each help dialog, named after its window.
void addHelpDialogRows()
{
    for (const catalogue::Hazard &hazard : catalogue::hazards()) {
        if (!hazard.hasHelp)
            continue;
        QTest::newRow(qPrintable(QStringLiteral("frmDuvida%1").arg(hazard.number))) << WindowMaker(
            [n = hazard.number](const AssessmentFixture &) { return helpDialog(n); });
    }
}

// The option buttons that choose among themselves with `option`.
QList<QRadioButton *> groupOf(QRadioButton *option)
{
    QList<QRadioButton *> group;
    for (QRadioButton *sibling : option->parentWidget()->findChildren<QRadioButton *>()) {
        if (sibling->parentWidget() == option->parentWidget())
            group.append(sibling);
    }
    return group;
}

QString named(const QWidget *widget)
{
    return widget != nullptr ? widget->objectName() : QStringLiteral("nothing");
}

} // namespace

Q_DECLARE_METATYPE(WindowMaker)

class AccessibilityTest : public QObject {
    Q_OBJECT

    // No token module: the signing window's A3 page says so at once.
    const testing::EnvironmentSetting noTokenModule_{"QUVERA_PKCS11_MODULE", "/nonexistent.so"};

private Q_SLOTS:
    void initTestCase()
    {
        // As the program does at start-up.
        ui::installKeyboardConventions();
        ui::installWholeTextRuns();
    }

    void everyWindow_data()
    {
        QTest::addColumn<WindowMaker>("make");
        for (int hazard = 1; hazard <= catalogue::kHazardCount; ++hazard) {
            QTest::newRow(qPrintable(QStringLiteral("frmTela%1").arg(hazard))) << WindowMaker(
                [hazard](const AssessmentFixture &f) { return loadedQuestionnaire(f, hazard); });
        }
        addHelpDialogRows();
        QTest::newRow("frmResultados") << WindowMaker(resultsWindow);
        QTest::newRow("frmAnalise") << WindowMaker(
            [](const AssessmentFixture &f) { return loadedScreeningForm(f, nullptr); });
        QTest::newRow("frmCadastro") << WindowMaker(companyForm);
        QTest::newRow("Menu") << WindowMaker(
            [](const AssessmentFixture &f) { return std::unique_ptr<QWidget>(startedMenu(f)); });
        QTest::newRow("frmInformacoes") << WindowMaker(supportWindow);
        for (int tab = 0; tab < 4; ++tab) {
            QTest::newRow(qPrintable(QStringLiteral("frmLaudo, tab %1").arg(tab + 1)))
                << WindowMaker([tab](const AssessmentFixture &f) { return laudoWindow(f, tab); });
        }
    }

    // Every control a user acts on says what it is.
    void everyWindow()
    {
        QFETCH(WindowMaker, make);
        AssessmentFixture f;
        const std::unique_ptr<QWidget> window = make(f);
        QVERIFY(window != nullptr);
        window->show();
        for (QWidget *control : window->findChildren<QWidget *>()) {
            const bool actedOn = qobject_cast<QAbstractButton *>(control) != nullptr ||
                                 qobject_cast<QLineEdit *>(control) != nullptr ||
                                 qobject_cast<QComboBox *>(control) != nullptr ||
                                 qobject_cast<QAbstractSpinBox *>(control) != nullptr;
            // A combo box's or a spin box's own editor is part of the box,
            // which is named; a hidden control is not acted on.
            if (!actedOn || !control->isVisibleTo(window.get()) ||
                qobject_cast<QComboBox *>(control->parentWidget()) != nullptr ||
                qobject_cast<QAbstractSpinBox *>(control->parentWidget()) != nullptr)
                continue;
            QVERIFY2(!accessibleText(control, QAccessible::Name).trimmed().isEmpty(),
                     qPrintable(QStringLiteral("%1 (%2) has no name")
                                    .arg(control->objectName(),
                                         QLatin1String(control->metaObject()->className()))));
        }
        // Each option is announced with its question, and choosing it through
        // the interface clicks it.
        for (QRadioButton *option : window->findChildren<QRadioButton *>()) {
            if (!option->isVisibleTo(window.get()))
                continue;
            QLabel *question = announcedQuestion(option);
            QVERIFY2(question != nullptr,
                     qPrintable(option->objectName() + QStringLiteral(" names no question")));
            QCOMPARE(accessibleText(option, QAccessible::Description), question->text());

            QAccessibleInterface *face = QAccessible::queryAccessibleInterface(option);
            QAccessibleActionInterface *actions = face->actionInterface();
            QVERIFY(actions != nullptr);
            QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::toggleAction()));
            QSignalSpy clicked(option, &QAbstractButton::clicked);
            actions->doAction(QAccessibleActionInterface::toggleAction());
            QCOMPARE(clicked.count(), 1);
            QVERIFY(option->isChecked());
            QVERIFY(face->state().checked);
        }
    }

    // Escape does not close a window that holds the user's input; a help
    // dialog, which holds none, still closes with it.
    void escapeKeepsInput_data()
    {
        QTest::addColumn<WindowMaker>("make");
        QTest::addColumn<bool>("closes");
        QTest::newRow("frmTela1") << WindowMaker([](const AssessmentFixture &f) {
            return loadedQuestionnaire(f, 1);
        }) << false;
        QTest::newRow("frmAnalise") << WindowMaker([](const AssessmentFixture &f) {
            return loadedScreeningForm(f, nullptr);
        }) << false;
        QTest::newRow("frmDuvida1")
            << WindowMaker([](const AssessmentFixture &) { return helpDialog(1); }) << true;
    }

    void escapeKeepsInput()
    {
        QFETCH(WindowMaker, make);
        QFETCH(bool, closes);
        AssessmentFixture f;
        const std::unique_ptr<QWidget> window = make(f);
        QVERIFY(window != nullptr);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QTest::keyClick(window.get(), Qt::Key_Escape);
        QCOMPARE(window->isVisible(), !closes);
    }

    // On the screening form an option chosen through the interface runs its
    // handler: "Não" resets the hazard's scores and "Sim" opens its
    // questionnaire; with every question answered the analysis button shows.
    // Each help button is named after its question.
    void screeningOptionsRunTheirHandlers()
    {
        AssessmentFixture f;
        f.exec("UPDATE Analise SET Valor = 8 WHERE Chave > 15");
        QList<int> opened;
        screening::ScreeningOpeners openers;
        openers.questionnaire = [&opened](QWidget *, int hazard) {
            opened << hazard;
        };
        screening::frmAnalise form(f.database(), openers);
        QVERIFY(form.Form_Load());
        form.show();
        const auto choose = chooseThroughTheInterface;
        choose(form.naoButton(2));
        QCOMPARE(f.answer(31).toInt(), 0);
        QCOMPARE(f.answer(32).toInt(), 0);
        QCOMPARE(f.answer(21).toInt(), 8);
        choose(form.simButton(1));
        QCOMPARE(opened, QList<int>{1});
        auto *analise = form.findChild<QPushButton *>(QStringLiteral("cmdAnalise"));
        QVERIFY(!analise->isVisibleTo(&form));
        for (int hazard = 3; hazard <= catalogue::kHazardCount; ++hazard)
            choose(form.naoButton(hazard));
        QVERIFY(analise->isVisibleTo(&form));

        for (auto *help : form.findChildren<QPushButton *>(QStringLiteral("cmdNaoSei"))) {
            const int hazard = help->property("Index").toInt();
            QCOMPARE(accessibleText(help, QAccessible::Name),
                     QStringLiteral("Dúvida: ") + form.questionLabel(hazard)->text());
        }
    }

    // The one questionnaire whose options change the window: "Sim" on its
    // question 3 shows question 4, chosen by voice as by the mouse.
    void optionChosenThroughTheInterfaceRunsItsHandler()
    {
        AssessmentFixture f;
        questionnaires::QuestionnaireForm form(f.database(), 5);
        QVERIFY(form.Form_Load());
        form.show();
        auto *dependent = form.findChild<QLabel *>(QStringLiteral("Label4"));
        QVERIFY(dependent != nullptr);
        QVERIFY(!dependent->isVisible());
        auto *sim = form.findChild<QRadioButton *>(QStringLiteral("opt3S"));
        QAccessible::queryAccessibleInterface(sim)->actionInterface()->doAction(
            QAccessibleActionInterface::toggleAction());
        QVERIFY(dependent->isVisible());
        auto *nao = form.findChild<QRadioButton *>(QStringLiteral("opt3N"));
        QAccessible::queryAccessibleInterface(nao)->actionInterface()->doAction(
            QAccessibleActionInterface::pressAction());
        QVERIFY(!dependent->isVisible());
    }

    // A question is one stop of Tab and Shift+Tab, entered on its chosen
    // option (stored, or chosen through the interface without the focus), on
    // its first when none is chosen, and left at the next key, from whichever
    // option the keyboard is on.
    void tabEntersAQuestionOnItsChoice_data()
    {
        QTest::addColumn<WindowMaker>("make");
        QTest::addColumn<QString>("chosen"); // through the interface, when named
        QTest::addColumn<QString>("stop");   // where Tab and Shift+Tab enter
        QTest::newRow("frmAnalise, a stored Não") << WindowMaker([](const AssessmentFixture &f) {
            return loadedScreeningForm(f, "UPDATE Analise SET Valor = 2 WHERE Chave = 2");
        }) << QString() << QStringLiteral("opt2N");
        QTest::newRow("frmAnalise, a stored Sim") << WindowMaker([](const AssessmentFixture &f) {
            return loadedScreeningForm(f, "UPDATE Analise SET Valor = 1 WHERE Chave = 1");
        }) << QString() << QStringLiteral("opt1S");
        QTest::newRow("frmAnalise, unanswered") << WindowMaker([](const AssessmentFixture &f) {
            return loadedScreeningForm(f, nullptr);
        }) << QString() << QStringLiteral("opt3S");
        QTest::newRow("frmAnalise, Não chosen by voice")
            << WindowMaker(
                   [](const AssessmentFixture &f) { return loadedScreeningForm(f, nullptr); })
            << QStringLiteral("opt4N") << QStringLiteral("opt4N");
        QTest::newRow("frmTela1, unanswered")
            << WindowMaker([](const AssessmentFixture &f) { return loadedQuestionnaire(f, 1); })
            << QString() << QStringLiteral("opt2S");
        QTest::newRow("frmTela1, Não chosen by voice")
            << WindowMaker([](const AssessmentFixture &f) { return loadedQuestionnaire(f, 1); })
            << QStringLiteral("opt3N") << QStringLiteral("opt3N");
        QTest::newRow("frmTela1, third option chosen by voice")
            << WindowMaker([](const AssessmentFixture &f) { return loadedQuestionnaire(f, 1); })
            << QStringLiteral("opt2NS") << QStringLiteral("opt2NS");
        QTest::newRow("frmAssinar, as it opens")
            << WindowMaker(signingWindow) << QString() << QStringLiteral("optA1");
        QTest::newRow("frmAssinar, A3 chosen by voice")
            << WindowMaker(signingWindow) << QStringLiteral("optA3") << QStringLiteral("optA3");
    }

    void tabEntersAQuestionOnItsChoice()
    {
        QFETCH(WindowMaker, make);
        QFETCH(QString, chosen);
        QFETCH(QString, stop);
        AssessmentFixture f;
        const std::unique_ptr<QWidget> window = make(f);
        QVERIFY(window != nullptr);
        QVERIFY(showActive(window.get()));
        if (!chosen.isEmpty())
            chooseThroughTheInterface(window->findChild<QRadioButton *>(chosen));
        auto *entry = window->findChild<QRadioButton *>(stop);
        QVERIFY(entry != nullptr);
        const QList<QRadioButton *> group = groupOf(entry);
        QVERIFY(group.size() >= 2);
        const auto outside = [&group] {
            return !group.contains(qobject_cast<QRadioButton *>(QApplication::focusWidget()));
        };
        for (QRadioButton *from : group) {
            from->setFocus(Qt::OtherFocusReason);
            QCOMPARE(QApplication::focusWidget(), from);
            QTest::keyClick(from, Qt::Key_Tab);
            QVERIFY2(outside(),
                     qPrintable(QStringLiteral("Tab from %1 stays in the group, on %2")
                                    .arg(named(from), named(QApplication::focusWidget()))));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
            QCOMPARE(named(QApplication::focusWidget()), stop);
            QTest::keyClick(entry, Qt::Key_Backtab);
            QVERIFY2(outside(),
                     qPrintable(QStringLiteral("Shift+Tab from %1 stays in the group").arg(stop)));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(named(QApplication::focusWidget()), stop);
        }
        if (!chosen.isEmpty() || stop.endsWith(QLatin1Char('N')))
            QVERIFY(entry->isChecked()); // the keys chose nothing else
    }

    // The arrow keys keep Qt's behaviour within a question: without an
    // answer they only move the focus; with one they move the answer too,
    // running its handler, and the new answer is the question's Tab stop.
    void arrowsMoveWithinAQuestion()
    {
        AssessmentFixture f;
        f.exec("UPDATE Analise SET Valor = 2 WHERE Chave = 2");
        QList<int> opened;
        screening::ScreeningOpeners openers;
        openers.questionnaire = [&opened](QWidget *, int hazard) {
            opened << hazard;
        };
        screening::frmAnalise form(f.database(), openers);
        QVERIFY(form.Form_Load());
        QVERIFY(showActive(&form));

        form.simButton(3)->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(form.simButton(3), Qt::Key_Right);
        QCOMPARE(named(QApplication::focusWidget()), QStringLiteral("opt3N"));
        QVERIFY(!form.simButton(3)->isChecked() && !form.naoButton(3)->isChecked());
        QTest::keyClick(form.naoButton(3), Qt::Key_Left);
        QCOMPARE(named(QApplication::focusWidget()), QStringLiteral("opt3S"));
        QVERIFY(!form.simButton(3)->isChecked() && !form.naoButton(3)->isChecked());

        form.naoButton(2)->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(form.naoButton(2), Qt::Key_Left);
        QCOMPARE(named(QApplication::focusWidget()), QStringLiteral("opt2S"));
        QVERIFY(form.simButton(2)->isChecked());
        QCOMPARE(opened, QList<int>{2});
        QTest::keyClick(form.simButton(2), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(named(QApplication::focusWidget()), QStringLiteral("opt2S"));
    }

    // A help dialog and the support window are read out whole as they open,
    // as a message box's text is: their description holds every text they
    // show, and no label of theirs stands alone (Orca reads a dialog's lone
    // labels of three words or more instead of its description).
    void windowTextIsReadAsItOpens_data()
    {
        QTest::addColumn<WindowMaker>("make");
        addHelpDialogRows();
        QTest::newRow("frmInformacoes") << WindowMaker(supportWindow);
    }

    void windowTextIsReadAsItOpens()
    {
        QFETCH(WindowMaker, make);
        AssessmentFixture f;
        const std::unique_ptr<QWidget> window = make(f);
        window->show();
        const QString description =
            accessibleText(window.get(), QAccessible::Description).simplified();
        QStringList shown;
        for (const QLabel *label : window->findChildren<QLabel *>()) {
            if (label->isVisibleTo(window.get()) && !label->text().trimmed().isEmpty())
                shown << label->text().simplified();
            const auto *face = QAccessible::queryAccessibleInterface(const_cast<QLabel *>(label));
            const bool alone =
                face->relations().isEmpty() &&
                label->text().split(QLatin1Char(' '), Qt::SkipEmptyParts).size() >= 3;
            QVERIFY2(!alone,
                     qPrintable(label->objectName() + QStringLiteral(" would be read instead: ") +
                                label->text()));
        }
        for (const QGroupBox *frame : window->findChildren<QGroupBox *>()) {
            if (!frame->title().trimmed().isEmpty())
                shown << frame->title().simplified();
        }
        QVERIFY(!shown.isEmpty());
        for (const QString &text : shown) {
            QVERIFY2(
                description.contains(text),
                qPrintable(
                    QStringLiteral("'%1' is not in the description '%2'").arg(text, description)));
        }
    }

    // Enter and the keypad's Enter press the focused button once, a graphical
    // one too, in the program's windows and Qt's file dialog; buttons that
    // took Enter already (a dialog's auto-default ones) are not pressed twice,
    // and Enter in a text box presses nothing it did not.
    void enterPressesTheFocusedButton_data()
    {
        QTest::addColumn<WindowMaker>("make");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("presses");
        const int enter = Qt::Key_Return;
        const int keypadEnter = Qt::Key_Enter;
        const WindowMaker company = companyForm;
        const WindowMaker results = resultsWindow;
        const WindowMaker fileDialog = [](const AssessmentFixture &f) {
            QDir(f.folder()).mkdir(QStringLiteral("inner"));
            auto dialog = std::make_unique<QFileDialog>(nullptr, QStringLiteral("Abrir avaliação"),
                                                        f.folder() + QStringLiteral("/inner"));
            dialog->setOption(QFileDialog::DontUseNativeDialog);
            return std::unique_ptr<QWidget>(std::move(dialog));
        };
        QTest::newRow("frmCadastro, Limpar dados")
            << company << QStringLiteral("cmdLimpar") << enter << QStringLiteral("cmdLimpar") << 1;
        QTest::newRow("frmCadastro, Questionário, keypad")
            << company << QStringLiteral("cmdMenu") << keypadEnter << QStringLiteral("cmdMenu")
            << 1;
        QTest::newRow("frmCadastro, in the name box")
            << company << QStringLiteral("txtNome") << enter << QStringLiteral("cmdLimpar") << 0;
        QTest::newRow("frmResultados, graphical Salvar e Sair")
            << results << QStringLiteral("cmdSair") << enter << QStringLiteral("cmdSair") << 1;
        QTest::newRow("frmResultados, graphical Salvar e Sair, keypad")
            << results << QStringLiteral("cmdSair") << keypadEnter << QStringLiteral("cmdSair")
            << 1;
        QTest::newRow("frmAnalise, auto-default Salvar e Sair")
            << WindowMaker(
                   [](const AssessmentFixture &f) { return loadedScreeningForm(f, nullptr); })
            << QStringLiteral("cmdSair") << enter << QStringLiteral("cmdSair") << 1;
        QTest::newRow("frmDuvida1, Voltar, keypad")
            << WindowMaker([](const AssessmentFixture &) { return helpDialog(1); })
            << QStringLiteral("cmdSair") << keypadEnter << QStringLiteral("cmdSair") << 1;
        QTest::newRow("frmInformacoes, Voltar")
            << WindowMaker(supportWindow) << QStringLiteral("cmdVOLTAR") << enter
            << QStringLiteral("cmdVOLTAR") << 1;
        QTest::newRow("frmAssinar, Cancelar")
            << WindowMaker(signingWindow) << QStringLiteral("cmdCancelar") << enter
            << QStringLiteral("cmdCancelar") << 1;
        QTest::newRow("file dialog, graphical folder above")
            << fileDialog << QStringLiteral("toParentButton") << enter
            << QStringLiteral("toParentButton") << 1;
        QTest::newRow("file dialog, in the file name")
            << fileDialog << QStringLiteral("fileNameEdit") << enter
            << QStringLiteral("toParentButton") << 0;
    }

    void enterPressesTheFocusedButton()
    {
        QFETCH(WindowMaker, make);
        QFETCH(QString, focus);
        QFETCH(int, key);
        QFETCH(QString, button);
        QFETCH(int, presses);
        AssessmentFixture f;
        const std::unique_ptr<QWidget> window = make(f);
        QVERIFY(window != nullptr);
        QVERIFY(showActive(window.get()));
        auto *focused = window->findChild<QWidget *>(focus);
        auto *watched = window->findChild<QAbstractButton *>(button);
        QVERIFY(focused != nullptr && watched != nullptr);
        focused->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), focused);
        QSignalSpy pressed(watched, &QAbstractButton::clicked);
        std::vector<std::unique_ptr<QSignalSpy>> others;
        for (QAbstractButton *other : window->findChildren<QAbstractButton *>()) {
            if (other != watched)
                others.push_back(std::make_unique<QSignalSpy>(other, &QAbstractButton::clicked));
        }
        const Qt::KeyboardModifiers modifiers =
            key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
        QTest::keyClick(focused, static_cast<Qt::Key>(key), modifiers);
        QCOMPARE(pressed.count(), presses);
        // Nor the window's default button, nor any other.
        for (const auto &other : others)
            QCOMPARE(other->count(), 0);
    }

    // F10 opens the main window's first menu, "Arquivo", as in other desktop
    // programs; Escape closes it, and Alt with an access key still opens its
    // menu.
    void f10OpensTheFirstMenu()
    {
        AssessmentFixture f;
        const std::unique_ptr<app::Menu> started = startedMenu(f);
        QVERIFY(started);
        app::Menu &menu = *started;
        QVERIFY(showActive(&menu));
        QMenuBar *bar = menu.menuBar();
        QMenu *arquivo = bar->actions().constFirst()->menu();
        QVERIFY(arquivo != nullptr);
        QCOMPARE(arquivo->title(), QStringLiteral("&Arquivo"));

        QTest::keyClick(&menu, Qt::Key_F10);
        QCOMPARE(bar->activeAction(), arquivo->menuAction());
        QVERIFY(arquivo->isVisible());
        QCOMPARE(QApplication::activePopupWidget(), arquivo);
        QTest::keyClick(arquivo, Qt::Key_Escape);
        QVERIFY(!arquivo->isVisible());
        QTest::keyClick(bar, Qt::Key_Escape);

        QTest::keyClick(&menu, Qt::Key_I, Qt::AltModifier);
        auto *informacoes = menu.findChild<QMenu *>(QStringLiteral("mnuUtil"));
        QVERIFY(informacoes->isVisible());
        QCOMPARE(QApplication::activePopupWidget(), informacoes);
        informacoes->close();
    }

    // Each tab's page is a panel named by its tab, which a screen reader says
    // as the keyboard enters it.
    void laudoTabsAreNamedPanels()
    {
        AssessmentFixture f;
        const std::unique_ptr<QWidget> window = laudoWindow(f, 0);
        QVERIFY(window != nullptr);
        auto *tabs = window->findChild<QTabWidget *>(QStringLiteral("tabLaudo"));
        QVERIFY(tabs != nullptr);
        const QStringList names = {QStringLiteral("Empresa"), QStringLiteral("Responsável técnico"),
                                   QStringLiteral("Avaliação"), QStringLiteral("Agentes")};
        QCOMPARE(tabs->count(), names.size());
        for (int i = 0; i < tabs->count(); ++i) {
            QAccessibleInterface *page = QAccessible::queryAccessibleInterface(tabs->widget(i));
            QVERIFY(page != nullptr);
            QCOMPARE(page->role(), QAccessible::Pane);
            QCOMPARE(page->text(QAccessible::Name), names.at(i));
        }
    }

    void textBoxIsOneRun_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("CNPJ") << QStringLiteral("12.ABC.345/01DE-35");
        QTest::newRow("CNAE") << QStringLiteral("2511-0/00");
        QTest::newRow("one character") << QStringLiteral("x");
    }

    // A one-line box's text is one run, first character to last, whichever
    // offset is asked: a reader that joins the runs has the whole text. Qt
    // answers everything else as before.
    void textBoxIsOneRun()
    {
        QFETCH(QString, typed);
        QLineEdit box;
        box.setText(typed);
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(&box);
        QVERIFY(face != nullptr);
        QCOMPARE(face->object(), &box);
        QCOMPARE(face->role(), QAccessible::EditableText);
        QCOMPARE(face->text(QAccessible::Value), typed);
        QAccessibleTextInterface *text = face->textInterface();
        QVERIFY(text != nullptr);
        QCOMPARE(text->characterCount(), typed.size());
        QCOMPARE(text->text(0, text->characterCount()), typed);
        for (const int offset : {0, static_cast<int>(typed.size()) - 1}) {
            int start = -1;
            int end = -1;
            text->attributes(offset, &start, &end);
            QCOMPARE(start, 0);
            QCOMPARE(end, typed.size());
        }
        QVERIFY(face->editableTextInterface() != nullptr);
        face->editableTextInterface()->insertText(0, QStringLiteral("A"));
        QCOMPARE(box.text(), QStringLiteral("A") + typed);
    }
};

QTEST_MAIN(AccessibilityTest)
#include "tst_accessibility.moc"
