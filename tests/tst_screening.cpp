// The screening form: restoring stored answers, "Sim" and "Não", saving, the
// analysis button, and the help dialogs.
#include "app/Program.h"
#include "catalogue/HazardCatalogue.h"
#include "screening/ScreeningForm.h"
#include "store/sqlcipher.h"
#include "support/ModalDriver.h"
#include "support/TestFiles.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using testing::AssessmentFixture;

namespace {

// Expected colour of a question label whose stored or chosen answer is "Sim"; tests compare
// against it exactly.
const QColor kRed(255, 0, 0);

// Reads the colour that the label's own palette uses for its text, which is where the form's red
// marking is expected to show.
QColor textColour(const QLabel *label)
{
    return label->palette().color(QPalette::WindowText);
}

// An unmarked label is compared against the application palette's button text colour, not against
// the label's window text role.
QColor defaultColour()
{
    return QApplication::palette().color(QPalette::ButtonText);
}

// Wraps a number as a qlonglong QVariant, so expected values are built the same way in every
// comparison with stored answers.
QVariant value(qlonglong v)
{
    return QVariant::fromValue(v);
}

// Records which windows the form opened, and what the form looked like while
// a questionnaire was open.
struct OpenerLog {
    // Hazard numbers passed to the questionnaire opener, in call order, with duplicates kept.
    QList<int> questionnaires;
    // Number of times the results opener was called.
    int results = 0;
    // Optional hook run inside the questionnaire opener, so a test can inspect the form while the
    // questionnaire would still be open, before control returns to the form.
    std::function<void(int)> whileOpen;

    // Builds the two callbacks handed to the form: the first opens a hazard's questionnaire, the
    // second the results window. Both capture this, so the log must outlive any form given them.
    screening::ScreeningOpeners openers()
    {
        return {[this](QWidget *, int hazard) {
                    questionnaires << hazard;
                    if (whileOpen)
                        whileOpen(hazard);
                },
                [this](QWidget *) {
                    ++results;
                }};
    }
};

// Finds the analysis button by object name; tests check it with isVisibleTo because the form is
// often never shown.
QPushButton *analysisButton(const screening::frmAnalise &form)
{
    return form.findChild<QPushButton *>(QStringLiteral("cmdAnalise"));
}

// Returns a copy of the rows with every run row, meaning each key above
// catalogue::kScreeningKeyCount, set to the given value; the per-question code rows are left as
// they are.
QMap<qint64, QVariant> runsAt(QMap<qint64, QVariant> rows, int value)
{
    for (auto it = rows.begin(); it != rows.end(); ++it) {
        if (it.key() > catalogue::kScreeningKeyCount)
            it.value() = QVariant::fromValue<qlonglong>(value);
    }
    return rows;
}

// Counts the transactions committed on a connection while it lives.
class CommitCounter {
public:
    // Registers count as the connection's commit hook with this object as context; a connection
    // holds one commit hook, so this replaces any other.
    explicit CommitCounter(sqlite3 *db) : db_(db) { sqlite3_commit_hook(db_, &count, this); }
    // Unregisters the hook so the connection never calls into a destroyed counter.
    ~CommitCounter() { sqlite3_commit_hook(db_, nullptr, nullptr); }
    // Copying is forbidden because the hook holds this object's address.
    CommitCounter(const CommitCounter &) = delete;
    CommitCounter &operator=(const CommitCounter &) = delete;

    int commits = 0;

private:
    // Called by the engine for each commit on the connection; a nonzero return would turn that
    // commit into a rollback.
    static int count(void *self)
    {
        ++static_cast<CommitCounter *>(self)->commits;
        return 0; // let the commit go on
    }
    sqlite3 *db_;
};

// True when the connection holds no transaction: everything it wrote is
// committed, on disk.
bool nothingPending(const AssessmentFixture &f)
{
    // sqlite3_get_autocommit is nonzero only when no BEGIN is open on this connection.
    return sqlite3_get_autocommit(f.database()->handle()) != 0;
}

// Holds a read transaction on a second connection to the file while it lives:
// the engine cannot commit a write until it ends, and after its busy timeout
// refuses the commit.
class BusyReader {
public:
    // Opens a second connection to the same file with the test password; if that fails, qFatal
    // stops the run instead of letting a test go on without the lock.
    explicit BusyReader(const AssessmentFixture &f)
    {
        auto opened = store::Database::OpenDatabase(f.filePath(), testing::testPassword());
        if (!opened)
            qFatal("second connection not opened");
        other_ = std::move(opened).value();
        // The SELECT inside BEGIN is what takes the read lock, since a deferred BEGIN on its own
        // locks nothing until its first statement; return codes are not checked.
        sqlite3_exec(other_->handle(), "BEGIN; SELECT count(*) FROM Analise;", nullptr, nullptr,
                     nullptr);
    }
    // Ending the read transaction releases the lock, so the first connection can commit again.
    ~BusyReader() { sqlite3_exec(other_->handle(), "COMMIT", nullptr, nullptr, nullptr); }
    BusyReader(const BusyReader &) = delete;
    BusyReader &operator=(const BusyReader &) = delete;

private:
    std::shared_ptr<store::Database> other_;
};

// Returns the rows with every key of each listed hazard's run set to v. For example, hazard 11 has
// thirteen rows, the keys 131 to 143 that restoresMixedCodesQuestionByQuestion checks.
QMap<qint64, QVariant> withRunsAt(QMap<qint64, QVariant> rows, const QList<int> &hazards, int v)
{
    for (int n : hazards) {
        const auto &h = catalogue::hazard(n);
        for (int key = h.baseKey; key < h.baseKey + h.rowCount; ++key)
            rows[key] = value(v);
    }
    return rows;
}

} // namespace

class ScreeningTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Switches to the Portuguese locale once, before any form is built, so the texts compared
    // below are the Portuguese ones.
    void initTestCase() { app::usePortugueseLocale(); }

    void showsEveryTextOfTheForm()
    {
        AssessmentFixture f;
        // Empty openers are enough because nothing is clicked in this test.
        screening::frmAnalise form(f.database(), {});
        QCOMPARE(form.windowTitle(), QStringLiteral("Questionário"));
        QCOMPARE(form.size(), QSize(1056, 564));
        QCOMPARE(form.findChild<QGroupBox *>(QStringLiteral("Frame1"))->title(),
                 QStringLiteral("Insalubridade: "));
        QCOMPARE(form.findChild<QGroupBox *>(QStringLiteral("Frame2"))->title(),
                 QStringLiteral("Periculosidade: "));
        QCOMPARE(form.findChild<QPushButton *>(QStringLiteral("cmdSair"))->text(),
                 QStringLiteral("&Salvar e Sair"));
        QCOMPARE(analysisButton(form)->text(), QStringLiteral("&Análise dos Riscos"));
        // Each question's label, option frame and radio pair is named after the hazard number.
        // Option frames start at Frame3 because Frame1 and Frame2 are the two group boxes, so
        // hazard 4 has Label4 and a frame Frame6 holding opt4S and opt4N.
        for (const auto &h : catalogue::hazards()) {
            const QString n = QString::number(h.number);
            auto *label = form.findChild<QLabel *>(QStringLiteral("Label") + n);
            QCOMPARE(label->text(), QString::fromUtf8(h.question));
            auto *options = form.findChild<QWidget *>(QStringLiteral("Frame%1").arg(h.number + 2));
            QVERIFY(options);
            QCOMPARE(options->findChild<QRadioButton *>(QStringLiteral("opt%1S").arg(n))->text(),
                     QStringLiteral("Sim"));
            QCOMPARE(options->findChild<QRadioButton *>(QStringLiteral("opt%1N").arg(n))->text(),
                     QStringLiteral("Não"));
        }
        // A few texts spelled out, so a slip in the catalogue shows here too.
        QCOMPARE(form.questionLabel(6)->text(),
                 QStringLiteral("Existem equipamentos  que transmitem vibração a partes do corpo "
                                "ou ao corpo inteiro do funcionário?"));
        QCOMPARE(form.questionLabel(7)->text(),
                 QStringLiteral("Existem atividades desenvolvidas em ambientes artificialmente "
                                "frios com temperaturas inferiores a 15ºC?"));
        QCOMPARE(form.questionLabel(8)->text(),
                 QStringLiteral("Existem atividades  executadas em locais alagados ou encharcados, "
                                "com umidade excessiva?"));

        // All help buttons share the name cmdNaoSei and are told apart by their Index property;
        // sorting the indexes removes any dependence on child order.
        QList<int> helpIndexes;
        for (auto *help : form.findChildren<QPushButton *>(QStringLiteral("cmdNaoSei")))
            helpIndexes << help->property("Index").toInt();
        std::sort(helpIndexes.begin(), helpIndexes.end());
        QCOMPARE(helpIndexes, QList<int>({1, 2, 10, 11, 15}));
    }

    void restoresStoredCodes_data()
    {
        // A stored code of 1 means "Sim" and 2 means "Não"; 0, 3 and Null are expected to restore
        // as unanswered.
        QTest::addColumn<QVariant>("code");
        QTest::newRow("0") << value(0);
        QTest::newRow("1 Sim") << value(1);
        QTest::newRow("2 Não") << value(2);
        QTest::newRow("3") << value(3);
        QTest::newRow("Null") << QVariant();
    }

    // Every question stored with the same code; every run holds 5 beforehand.
    void restoresStoredCodes()
    {
        QFETCH(QVariant, code);
        AssessmentFixture f;
        // The runs hold 5 so that any reset to 0 shows up in the comparison.
        f.exec("UPDATE Analise SET Valor = 5 WHERE Chave > 15");
        for (int n = 1; n <= 15; ++n)
            f.setAnswer(n, code);
        const auto before = f.answers();

        OpenerLog log;
        screening::frmAnalise form(f.database(), log.openers());
        QVERIFY(form.Form_Load());
        // Only code 1 restores as Sim and only code 2 as Não; any other value, Null included,
        // leaves both buttons clear.
        const bool sim = !code.isNull() && code.toInt() == 1;
        const bool nao = !code.isNull() && code.toInt() == 2;
        for (int n = 1; n <= 15; ++n) {
            QCOMPARE(form.simButton(n)->isChecked(), sim);
            QCOMPARE(form.naoButton(n)->isChecked(), nao);
            QCOMPARE(textColour(form.questionLabel(n)), sim ? kRed : defaultColour());
        }
        // All fifteen questions share one code, so the analysis button is visible exactly when
        // that code is a real answer.
        QCOMPARE(analysisButton(form)->isVisibleTo(&form), sim || nao);
        // Restoring a "Sim" must not call the questionnaire opener; only a click does.
        QVERIFY(log.questionnaires.isEmpty());
        // A restored "Não" clears its run again; nothing else is written.
        QCOMPARE(f.answers(), nao ? runsAt(before, 0) : before);
    }

    void restoresMixedCodesQuestionByQuestion()
    {
        AssessmentFixture f;
        // Question 2 keeps whatever the fixture stores for it, and with four questions unanswered
        // the analysis button stays hidden.
        f.exec("UPDATE Analise SET Valor = 8 WHERE Chave > 15");
        f.setAnswer(1, 1);
        f.setAnswer(11, 2);
        f.setAnswer(5, 3);
        f.setAnswer(6, QVariant());
        screening::frmAnalise form(f.database(), {});
        QVERIFY(form.Form_Load());
        QVERIFY(form.simButton(1)->isChecked());
        QVERIFY(form.naoButton(11)->isChecked());
        for (int n : {5, 6, 2})
            QVERIFY(!form.simButton(n)->isChecked() && !form.naoButton(n)->isChecked());
        QVERIFY(!analysisButton(form)->isVisibleTo(&form));
        // Only hazard 11 was stored as Não, so only its thirteen run keys drop to 0; the keys
        // checked after the loop, outside that run, must be untouched by the reset.
        for (int key = 131; key <= 143; ++key)
            QCOMPARE(f.answer(key), value(0));
        QCOMPARE(f.answer(130), QVariant());
        QCOMPARE(f.answer(121), value(8));
        QCOMPARE(f.answer(151), value(8));
        QCOMPARE(f.answer(28), value(8));
    }

    void fifteenthNaoShowsAnalysisAtOnce()
    {
        AssessmentFixture f;
        // Fourteen Não answers leave question 15 as the only unanswered one.
        for (int n = 1; n <= 14; ++n)
            f.setAnswer(n, 2);
        screening::frmAnalise form(f.database(), {});
        QVERIFY(form.Form_Load());
        QVERIFY(!analysisButton(form)->isVisibleTo(&form));
        QTest::mouseClick(form.naoButton(15), Qt::LeftButton);
        QVERIFY(analysisButton(form)->isVisibleTo(&form));
        // Switching an answer never hides it again.
        QTest::mouseClick(form.simButton(15), Qt::LeftButton);
        QVERIFY(analysisButton(form)->isVisibleTo(&form));
    }

    void simOpensQuestionnaireThenTurnsRed()
    {
        AssessmentFixture f;
        // Question 5 alone is unanswered and all others are Não, so a single Sim click completes
        // the set.
        for (int n = 1; n <= 15; ++n)
            f.setAnswer(n, n == 5 ? 0 : 2);
        OpenerLog log;
        screening::frmAnalise form(f.database(), log.openers());
        QVERIFY(form.Form_Load());
        bool checkedWhileOpen = false;
        // The hook is set after loading; the opener reads whileOpen when it is called, so the hook
        // still runs on the click.
        log.whileOpen = [&](int hazard) {
            // While the questionnaire is open, the label is not yet red and the analysis button is
            // still hidden; both change only after the opener returns.
            QCOMPARE(hazard, 5);
            QCOMPARE(textColour(form.questionLabel(5)), defaultColour());
            QVERIFY(!analysisButton(form)->isVisibleTo(&form));
            checkedWhileOpen = true;
        };
        QTest::mouseClick(form.simButton(5), Qt::LeftButton);
        QVERIFY(checkedWhileOpen);
        QCOMPARE(log.questionnaires, QList<int>({5}));
        QCOMPARE(textColour(form.questionLabel(5)), kRed);
        QVERIFY(analysisButton(form)->isVisibleTo(&form));
    }

    void naoClearsExactlyTheHazardsRun_data()
    {
        QTest::addColumn<int>("hazard");
        QTest::newRow("hazard 8, one row") << 8;
        QTest::newRow("hazard 1, eight rows") << 1;
        QTest::newRow("hazard 11, thirteen rows") << 11;
        QTest::newRow("hazard 15, one row") << 15;
    }

    void naoClearsExactlyTheHazardsRun()
    {
        QFETCH(int, hazard);
        AssessmentFixture f;
        // Every row, screening codes included, holds 10, so rows outside the hazard's run can be
        // seen to stay at 10.
        f.exec("UPDATE Analise SET Valor = 10");
        // Stored as Sim, so the label starts red and the click really switches the answer.
        f.setAnswer(hazard, 1);
        auto expected = f.answers();
        const auto &h = catalogue::hazard(hazard);
        // Only the hazard's own run is expected to drop to 0: one key for hazard 8, thirteen for
        // hazard 11.
        for (int key = h.baseKey; key < h.baseKey + h.rowCount; ++key)
            expected[key] = value(0);

        screening::frmAnalise form(f.database(), {});
        QVERIFY(form.Form_Load());
        QCOMPARE(textColour(form.questionLabel(hazard)), kRed);
        QTest::mouseClick(form.naoButton(hazard), Qt::LeftButton);
        QCOMPARE(textColour(form.questionLabel(hazard)), defaultColour());
        QCOMPARE(f.answers(), expected);
        // The close box stores no code; the reset stays.
        form.close();
        QCOMPARE(f.answers(), expected);
        // The hazard's screening code is still 1 although Não was chosen, because only saving
        // writes codes.
        QCOMPARE(f.answer(hazard), value(1));
    }

    void salvarWritesAnsweredCodesOnly()
    {
        AssessmentFixture f;
        f.setAnswer(3, 1);
        // Question 3 restores as Sim; question 7, with the invalid code 3, restores as unanswered.
        // The loop below skips both.
        f.setAnswer(7, 3);
        screening::frmAnalise form(f.database(), {});
        QVERIFY(form.Form_Load());
        for (int n = 1; n <= 15; ++n) {
            if (n == 3 || n == 7)
                continue;
            // Odd questions get Não and even ones Sim, so question 4 should save as 1 and question
            // 5 as 2.
            QTest::mouseClick(n % 2 ? form.naoButton(n) : form.simButton(n), Qt::LeftButton);
        }
        // Question 3 was restored as "Sim": clear it to leave it unanswered.
        form.simButton(3)->setAutoExclusive(false);
        // Auto-exclusivity is switched off on the line before, because a checked auto-exclusive
        // radio button cannot be unchecked on its own.
        form.simButton(3)->setChecked(false);
        // The snapshot is taken after the clicks, so the run resets made by the Não clicks are
        // already in it, and only the codes should differ after saving.
        const auto before = f.answers();
        form.show();
        // The form is a dialog: "Salvar e Sair" hides it and sets the Accepted result.
        QTest::mouseClick(form.findChild<QPushButton *>(QStringLiteral("cmdSair")), Qt::LeftButton);
        QVERIFY(!form.isVisible());
        QCOMPARE(form.result(), int(QDialog::Accepted));
        // Questions 3 and 7 keep their stored 1 and 3, because an unanswered question writes
        // nothing.
        auto expected = before;
        for (int n = 1; n <= 15; ++n) {
            if (n != 3 && n != 7)
                expected[n] = value(n % 2 ? 2 : 1);
        }
        QCOMPARE(f.answers(), expected);

        // The next opening shows exactly the saved answers.
        screening::frmAnalise again(f.database(), {});
        // A fresh form on the same database must restore the codes that were just saved.
        QVERIFY(again.Form_Load());
        for (int n = 1; n <= 15; ++n) {
            if (n == 3 || n == 7)
                continue;
            QCOMPARE(again.simButton(n)->isChecked(), n % 2 == 0);
            QCOMPARE(again.naoButton(n)->isChecked(), n % 2 == 1);
            // On restore, Sim answers are red again and Não answers use the default colour.
            QCOMPARE(textColour(again.questionLabel(n)), n % 2 ? defaultColour() : kRed);
        }
    }

    void analysisOpensResultsAndWritesNoCode()
    {
        AssessmentFixture f;
        // Every question is answered Sim, so the analysis button is visible after loading.
        for (int n = 1; n <= 15; ++n)
            f.setAnswer(n, 1);
        OpenerLog log;
        screening::frmAnalise form(f.database(), log.openers());
        QVERIFY(form.Form_Load());
        // The Não click resets question 2's run before the snapshot, so the snapshot isolates the
        // effect of the analysis click.
        QTest::mouseClick(form.naoButton(2), Qt::LeftButton);
        const auto before = f.answers();
        form.show();
        QTest::mouseClick(analysisButton(form), Qt::LeftButton);
        // The analysis button calls the results opener once; it neither saves codes nor changes
        // the answers on screen.
        QCOMPARE(log.results, 1);
        QCOMPARE(f.answers(), before);
        QVERIFY(form.naoButton(2)->isChecked());
    }

    void helpDialogShowsQuestionAndChangesNothing_data()
    {
        QTest::addColumn<int>("hazard");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("help");
        QTest::newRow("11") << 11 << QStringLiteral("Explosivos, inflamáveis líquidos ou Gasosos")
                            << QStringLiteral(
                                   "As atividades de fabricação, utilização, importação, "
                                   "exportação, tráfego e comércio de explosivos devem "
                                   "obedecer ao disposto na legislação específica, em "
                                   "especial ao Regulamento para Fiscalização de "
                                   "Produtos Controlados (R-105) do Exército Brasileiro.");
        QTest::newRow("2") << 2 << QStringLiteral("Calor")
                           << QStringLiteral("Fontes emissoras de calor (Fornos, Forjas, ou outros "
                                             "equipamentos)  que contribuem para aumentar a "
                                             "temperatura do local de trabalho.");
    }

    void helpDialogShowsQuestionAndChangesNothing()
    {
        QFETCH(int, hazard);
        QFETCH(QString, title);
        QFETCH(QString, help);
        AssessmentFixture f;
        // Every question is Não, so the form starts fully answered with the analysis button
        // visible.
        for (int n = 1; n <= 15; ++n)
            f.setAnswer(n, 2);
        screening::frmAnalise form(f.database(), {});
        QVERIFY(form.Form_Load());
        form.show();
        const auto before = f.answers();

        bool seen = false;
        // The watcher's callback runs on the modal help dialog while it is open; clicking Voltar
        // inside it closes the dialog, which lets the mouse click below return.
        testing::ModalWatcher watcher([&](QWidget *dialog) {
            seen = true;
            // Help dialogs are named frmDuvida followed by the hazard number.
            QCOMPARE(dialog->objectName(), QStringLiteral("frmDuvida%1").arg(hazard));
            QCOMPARE(dialog->windowTitle(), title);
            auto *question = dialog->findChild<QLabel *>(QStringLiteral("lblQuestao"));
            QCOMPARE(question->text(), form.questionLabel(hazard)->text());
            // The question repeated in the dialog is shown in red, while the form's own label
            // stays in the default colour.
            QCOMPARE(question->palette().color(QPalette::WindowText), kRed);
            QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("Label2"))->text(), help);
            QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("Label1"))->text(),
                     QStringLiteral("Questão:"));
            auto *voltar = dialog->findChild<QPushButton *>(QStringLiteral("cmdSair"));
            QCOMPARE(voltar->text(), QStringLiteral("&Voltar"));
            QTest::mouseClick(voltar, Qt::LeftButton);
        });
        // Only the button whose Index matches the hazard is clicked, so exactly one dialog is
        // expected.
        for (auto *button : form.findChildren<QPushButton *>(QStringLiteral("cmdNaoSei"))) {
            if (button->property("Index").toInt() == hazard)
                QTest::mouseClick(button, Qt::LeftButton);
        }
        QVERIFY(seen);
        // Opening and closing help leaves the answer, the label colour, the analysis button and
        // the database as they were.
        QVERIFY(form.naoButton(hazard)->isChecked());
        QCOMPARE(textColour(form.questionLabel(hazard)), defaultColour());
        QVERIFY(analysisButton(form)->isVisibleTo(&form));
        QCOMPARE(f.answers(), before);
        // No help for hazard 3: it has no button that would show any.
        for (auto *button : form.findChildren<QPushButton *>(QStringLiteral("cmdNaoSei")))
            QVERIFY(button->property("Index").toInt() != 3);
    }

    void missingScreeningRowIsReportedAndLeftUnanswered()
    {
        AssessmentFixture f;
        // Key 5 no longer exists, so question 5 cannot be restored; every other question is Não.
        f.exec(
            "UPDATE Analise SET Valor = 2 WHERE Chave <= 15; DELETE FROM Analise WHERE Chave = 5");
        f.exec("UPDATE Analise SET Valor = 3 WHERE Chave > 15");
        // The answerer is created before the form loads, so the message shown during loading is
        // caught.
        testing::MessageBoxAnswerer message;
        screening::frmAnalise form(f.database(), {});
        QVERIFY(form.Form_Load());
        QVERIFY(message.shown);
        QCOMPARE(message.icon, QMessageBox::Critical);
        // Question 5 stays unanswered while question 6 restores normally, so one missing row does
        // not stop the rest of the load.
        QVERIFY(!form.naoButton(5)->isChecked());
        QVERIFY(form.naoButton(6)->isChecked());
        QVERIFY(!analysisButton(form)->isVisibleTo(&form));

        // Saving cannot reach key 5 by stepping: refused, nothing written, and
        // the form stays open with its answers.
        QTest::mouseClick(form.simButton(5), Qt::LeftButton);
        const auto before = f.answers();
        form.show();
        // A second answerer catches only the refusal raised by saving.
        testing::MessageBoxAnswerer refused;
        QTest::mouseClick(form.findChild<QPushButton *>(QStringLiteral("cmdSair")), Qt::LeftButton);
        QVERIFY(refused.shown);
        // A refused save keeps the dialog open, instead of hiding it as a normal save does.
        QVERIFY(form.isVisible());
        QCOMPARE(f.answers(), before);
    }

    void missingRunRowIsReportedAndNothingWritten()
    {
        AssessmentFixture f;
        // Key 143 is the last key of hazard 11's run; the other run rows hold 10.
        f.exec("UPDATE Analise SET Valor = 10 WHERE Chave > 15; DELETE FROM Analise WHERE Chave = "
               "143");
        const auto before = f.answers();
        screening::frmAnalise form(f.database(), {});
        QVERIFY(form.Form_Load());
        // The answerer is created after loading, so only a message raised by the click counts.
        testing::MessageBoxAnswerer message;
        QTest::mouseClick(form.naoButton(11), Qt::LeftButton);
        QVERIFY(message.shown);
        // The other twelve rows of hazard 11's run keep 10: a reset writes all of a run or none of
        // it.
        QCOMPARE(f.answers(), before);
    }

    void resetsAreOneCommitEach_data()
    {
        QTest::addColumn<QList<int>>("codes"); // stored for questions 1 to 15
        // "Não" chosen after opening; 0 for none, -1 for none with every run
        // holding 0 beforehand
        QTest::addColumn<int>("clicked");
        QTest::addColumn<int>("commits");      // while opening, then while clicking
        QTest::addColumn<QList<int>>("reset"); // hazards whose runs end at 0
        // fifteenNao stores Não for every question; simButTwoAndEleven stores Sim except at
        // indexes 1 and 10, which are questions 2 and 11.
        const QList<int> fifteenNao(15, 2);
        QList<int> all;
        for (int n = 1; n <= 15; ++n)
            all << n;
        QList<int> simButTwoAndEleven(15, 1);
        simButTwoAndEleven[1] = simButTwoAndEleven[10] = 2;
        // Opening with Não stored resets all of those runs in a single commit, however many
        // hazards are involved.
        QTest::newRow("opening, fifteen Não stored (67 rows)") << fifteenNao << 0 << 1 << all;
        QTest::newRow("opening, Não stored for 2 and 11")
            << simButTwoAndEleven << 0 << 1 << QList<int>({2, 11});
        // With every run already at 0, opening makes no commit at all.
        QTest::newRow("opening, fifteen Não stored, runs at 0 already")
            << fifteenNao << -1 << 0 << all;
        // With no Não stored there is nothing to reset, so loading makes no commit.
        QTest::newRow("opening, nothing stored") << QList<int>(15, 0) << 0 << 0 << QList<int>();
        QTest::newRow("opening, fifteen Sim stored") << QList<int>(15, 1) << 0 << 0 << QList<int>();
        // With Sim stored, opening commits nothing, and the click's reset makes the single commit.
        QTest::newRow("Não on 11 (thirteen rows)")
            << QList<int>(15, 1) << 11 << 1 << QList<int>({11});
        QTest::newRow("Não on 8 (one row)") << QList<int>(15, 0) << 8 << 1 << QList<int>({8});
    }

    // A run is reset in one commit; the resets of an opening in one commit
    // together; and each is committed when its handler returns.
    void resetsAreOneCommitEach()
    {
        QFETCH(QList<int>, codes);
        QFETCH(int, clicked);
        QFETCH(int, commits);
        QFETCH(QList<int>, reset);
        AssessmentFixture f;
        if (clicked >= 0) // a 0 and a Null among the scores, both reset to 0
            f.exec("UPDATE Analise SET Valor = 7 WHERE Chave > 15;"
                   "UPDATE Analise SET Valor = 0 WHERE Chave IN (21, 131);"
                   "UPDATE Analise SET Valor = NULL WHERE Chave IN (28, 143)");
        for (int n = 1; n <= 15; ++n)
            f.setAnswer(n, codes.at(n - 1));
        // Expected rows are computed before the form exists: the listed hazards' runs at 0,
        // everything else as stored.
        const auto expected = withRunsAt(f.answers(), reset, 0);

        // The counter is attached before the form is built, so commits made while loading are
        // counted.
        CommitCounter counter(f.database()->handle());
        screening::frmAnalise form(f.database(), {});
        QVERIFY(form.Form_Load());
        // No transaction is left open after loading, so any reset made while loading is already
        // committed.
        QVERIFY(nothingPending(f));
        if (clicked > 0) {
            // The rows that click store no Não answer, so loading must commit nothing before the
            // click.
            QCOMPARE(counter.commits, 0);
            QTest::mouseClick(form.naoButton(clicked), Qt::LeftButton);
            QVERIFY(nothingPending(f));
        }
        // A count of 1 means the whole set of resets, from loading or from the click, went through
        // one transaction.
        QCOMPARE(counter.commits, commits);
        QCOMPARE(f.answers(), expected);
    }

    // A run with a key missing is left alone and told once; the other runs
    // of the opening are reset.
    void openingResetsTheRunsItCan()
    {
        AssessmentFixture f;
        f.exec(
            "UPDATE Analise SET Valor = 2 WHERE Chave <= 15;"
            "UPDATE Analise SET Valor = 7 WHERE Chave > 15; DELETE FROM Analise WHERE Chave = 143");
        QList<int> others;
        for (int n = 1; n <= 15; ++n) {
            if (n != 11)
                others << n;
        }
        // The fourteen other runs are expected at 0, while hazard 11's remaining rows keep 7.
        const auto expected = withRunsAt(f.answers(), others, 0);
        CommitCounter counter(f.database()->handle());
        testing::MessageBoxAnswerer message;
        screening::frmAnalise form(f.database(), {});
        QVERIFY(form.Form_Load());
        QVERIFY(message.shown);
        QCOMPARE(message.title, QStringLiteral("Erro"));
        QVERIFY(nothingPending(f));
        // A single commit covers the fourteen runs that could be reset, despite the error on the
        // fifteenth.
        QCOMPARE(counter.commits, 1);
        QCOMPARE(f.answers(), expected);
        // The answer shown is still Não, even though its run was not reset.
        QVERIFY(form.naoButton(11)->isChecked());
    }

    void refusedCommitUndoesTheResets_data()
    {
        // True makes the refused commit happen during opening; false makes it happen during a Não
        // click on question 11.
        QTest::addColumn<bool>("whileOpening");
        QTest::newRow("opening with fifteen Não stored") << true;
        QTest::newRow("Não on 11") << false;
    }

    // Another connection keeps the file from being committed to: the commit
    // is refused after the engine's wait, every reset of the transaction is
    // undone, the failure is shown, and the window goes on.
    void refusedCommitUndoesTheResets()
    {
        QFETCH(bool, whileOpening);
        AssessmentFixture f;
        f.exec("UPDATE Analise SET Valor = 7 WHERE Chave > 15");
        for (int n = 1; n <= 15; ++n)
            f.setAnswer(n, whileOpening ? 2 : 1);
        const auto before = f.answers();

        screening::frmAnalise form(f.database(), {});
        testing::MessageBoxAnswerer message;
        {
            // The reader's lock lasts only for this block, and both the loading and the click
            // happen while it holds.
            const BusyReader reader(f);
            QVERIFY(form.Form_Load());
            if (!whileOpening) {
                QVERIFY(!message.shown); // nothing to reset, nothing refused
                QTest::mouseClick(form.naoButton(11), Qt::LeftButton);
            }
        }
        // The failure is reported once the engine stops waiting for the lock.
        QVERIFY(message.shown);
        QCOMPARE(message.icon, QMessageBox::Critical);
        QCOMPARE(message.title, QStringLiteral("Erro"));
        // The refused transaction is rolled back rather than left open, and every row matches the
        // snapshot, including runs reset earlier in the same transaction.
        QVERIFY(nothingPending(f));
        QCOMPARE(f.answers(), before);
        // The screen keeps the Não answer even though its reset was undone.
        QVERIFY(form.naoButton(11)->isChecked());
        QCOMPARE(textColour(form.questionLabel(11)), defaultColour());

        // With the file free again, the next "Não" is stored.
        QTest::mouseClick(form.naoButton(11), Qt::LeftButton);
        // Clicking the Não that is already checked runs the reset again. Only hazard 11's run
        // drops to 0; in the opening case the other fourteen runs stay at 7, because their undone
        // resets are not repeated.
        QCOMPARE(f.answers(), withRunsAt(before, {11}, 0));
    }

    void withoutDatabaseSaysSo()
    {
        testing::MessageBoxAnswerer message;
        // Called with null arguments, the form is expected to report the missing database with a
        // critical message.
        screening::showScreeningForm(nullptr, nullptr, {});
        QVERIFY(message.shown);
        QCOMPARE(message.icon, QMessageBox::Critical);
    }
};

// Builds the application object and runs every private slot of ScreeningTest; the moc include that
// follows is needed because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(ScreeningTest)
#include "tst_screening.moc"
