// What a screen reader and voice control reach through Qt's accessibility
// interfaces: every control a user acts on has a name, every option is
// announced with its question, and choosing an option through the interface
// runs what a click runs.
#include "app/CompanyForm.h"
#include "app/Menu.h"
#include "app/ProgramState.h"
#include "app/SupportWindow.h"
#include "questionnaires/QuestionnaireForm.h"
#include "results/ResultsWindow.h"
#include "screening/HazardCatalogue.h"
#include "screening/HelpDialog.h"
#include "screening/ScreeningForm.h"
#include "support/TestFiles.h"

#include <QFile>
#include <QAbstractButton>
#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>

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

} // namespace

Q_DECLARE_METATYPE(WindowMaker)

class AccessibilityTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everyWindow_data()
    {
        QTest::addColumn<WindowMaker>("make");
        for (int hazard = 1; hazard <= catalogue::kHazardCount; ++hazard) {
            QTest::newRow(qPrintable(QStringLiteral("frmTela%1").arg(hazard)))
                << WindowMaker([hazard](const AssessmentFixture &f) -> std::unique_ptr<QWidget> {
                       auto form = std::make_unique<questionnaires::QuestionnaireForm>(f.database(),
                                                                                       hazard);
                       if (!form->Form_Load())
                           return nullptr;
                       return form;
                   });
        }
        for (const catalogue::Hazard &hazard : catalogue::hazards()) {
            if (!hazard.hasHelp)
                continue;
            QTest::newRow(qPrintable(QStringLiteral("frmDuvida%1").arg(hazard.number)))
                << WindowMaker([n = hazard.number](const AssessmentFixture &) {
                       return std::unique_ptr<QWidget>(std::make_unique<screening::HelpDialog>(
                           n, QString::fromUtf8(catalogue::hazard(n).question)));
                   });
        }
        QTest::newRow("frmResultados") << WindowMaker([](const AssessmentFixture &f) {
            static const results::SystemPrinters printers;
            static results::CurrentPrinter current;
            auto window = std::make_unique<results::frmResultados>(f.database(), printers, current,
                                                                   results::PageFactory{});
            return window->Form_Load() ? std::unique_ptr<QWidget>(std::move(window)) : nullptr;
        });
        QTest::newRow("frmAnalise") << WindowMaker([](const AssessmentFixture &f) {
            screening::ScreeningOpeners openers;
            openers.questionnaire = [](QWidget *, int) {
            };
            auto form = std::make_unique<screening::frmAnalise>(f.database(), openers);
            return form->Form_Load() ? std::unique_ptr<QWidget>(std::move(form)) : nullptr;
        });
        QTest::newRow("frmCadastro") << WindowMaker([](const AssessmentFixture &f) {
            static std::unique_ptr<app::ProgramState> state;
            state = std::make_unique<app::ProgramState>(QFile::encodeName(f.folder()), f.database());
            auto form = std::make_unique<app::frmCadastro>(*state);
            return form->Form_Load() ? std::unique_ptr<QWidget>(std::move(form)) : nullptr;
        });
        QTest::newRow("Menu") << WindowMaker([](const AssessmentFixture &f) {
            static std::unique_ptr<app::ProgramState> state;
            state = std::make_unique<app::ProgramState>(QFile::encodeName(f.folder()), f.database());
            return std::unique_ptr<QWidget>(std::make_unique<app::Menu>(*state));
        });
        QTest::newRow("frmInformacoes") << WindowMaker([](const AssessmentFixture &) {
            return std::unique_ptr<QWidget>(std::make_unique<app::frmInformacoes>());
        });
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
                                 qobject_cast<QComboBox *>(control) != nullptr;
            // A combo box's own editor is part of the combo box, which is named;
            // a hidden control is not acted on.
            if (!actedOn || !control->isVisibleTo(window.get()) ||
                qobject_cast<QComboBox *>(control->parentWidget()) != nullptr)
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
            auto form = std::make_unique<questionnaires::QuestionnaireForm>(f.database(), 1);
            return form->Form_Load() ? std::unique_ptr<QWidget>(std::move(form)) : nullptr;
        }) << false;
        QTest::newRow("frmAnalise") << WindowMaker([](const AssessmentFixture &f) {
            auto form = std::make_unique<screening::frmAnalise>(f.database(),
                                                                screening::ScreeningOpeners{});
            return form->Form_Load() ? std::unique_ptr<QWidget>(std::move(form)) : nullptr;
        }) << false;
        QTest::newRow("frmDuvida1") << WindowMaker([](const AssessmentFixture &) {
            return std::unique_ptr<QWidget>(std::make_unique<screening::HelpDialog>(
                1, QString::fromUtf8(catalogue::hazard(1).question)));
        }) << true;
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
        const auto choose = [](QRadioButton *option) {
            QAccessible::queryAccessibleInterface(option)->actionInterface()->doAction(
                QAccessibleActionInterface::toggleAction());
        };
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
};

QTEST_MAIN(AccessibilityTest)
#include "tst_accessibility.moc"
