// The fifteen questionnaire windows: what each shows, which row every option
// stores its score in, and what is kept when nothing, or nothing valid, is stored.
#include "catalogue/HazardCatalogue.h"
#include "questionnaires/QuestionnaireData.h"
#include "questionnaires/QuestionnaireForm.h"
#include "support/ModalDriver.h"
#include "support/TestFiles.h"
#include "ui/Colours.h"

#include <QAccessible>
#include <QFile>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSvgWidget>
#include <QTest>

#include <functional>
#include <optional>

using questionnaires::QuestionnaireForm;
using testing::AssessmentFixture;

namespace {

// No option scores 7, so a row set to 7 shows any write, even one of 0.
void setEveryRowTo7(const AssessmentFixture &f)
{
    // There is no WHERE clause, so every row of Analise is reset, and a whole-table comparison
    // afterwards catches writes to rows the test did not expect.
    f.exec("UPDATE Analise SET Valor = 7");
}

// Reads the list as key, score pairs, so {22, 5, 25, 5} sets rows 22 and 25 to 5. A trailing key
// with no score is skipped, because the loop needs i + 1 in range. The map is taken by value, so
// the caller's map is left unchanged.
QMap<qint64, QVariant> withScores(QMap<qint64, QVariant> rows, const QList<int> &keysAndScores)
{
    for (qsizetype i = 0; i + 1 < keysAndScores.size(); i += 2)
        rows[keysAndScores[i]] = QVariant::fromValue<qlonglong>(keysAndScores[i + 1]);
    return rows;
}

// Builds an option button's object name from the question number and a suffix: question 3 with
// suffix "NS" gives "opt3NS". The suffixes used are S, N and NS.
QString optionName(int question, const QString &suffix)
{
    return QStringLiteral("opt%1%2").arg(question).arg(suffix);
}

// Clicks the option button where a user would, on its indicator; false when
// there is no such button or it did not become the chosen one.
bool choose(const QWidget &form, const QString &name)
{
    auto *button = form.findChild<QRadioButton *>(name);
    // A hidden button counts as missing, so a dependent question cannot be answered here until its
    // frame has been shown.
    if (button == nullptr || !button->isVisible())
        return false;
    // The click lands 8 pixels from the left edge and halfway down, on the indicator rather than
    // the caption. isChecked then tells whether the click took.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
    return button->isChecked();
}

void clickSair(const QWidget &form)
{
    auto *sair = form.findChild<QPushButton *>(QStringLiteral("cmdSair"));
    // If the button is missing, QVERIFY records the failure and returns from this helper only, so
    // the click is never sent.
    QVERIFY(sair != nullptr);
    QTest::mouseClick(sair, Qt::LeftButton);
}

// findChildren searches at every depth, so buttons inside the option frames are counted as well as
// any placed directly on the form.
QList<QRadioButton *> checkedOptions(const QWidget &form)
{
    QList<QRadioButton *> checked;
    for (QRadioButton *button : form.findChildren<QRadioButton *>()) {
        if (button->isChecked())
            checked << button;
    }
    return checked;
}

// Holds the handler that was installed before the filter, as returned in initTestCase, so the
// filter can pass on every message it does not drop.
QtMessageHandler qtTestHandler = nullptr;

// The offscreen platform says for every window of fixed size that it cannot
// pass the size on; everything else goes to Qt Test as usual.
void dropFixedSizeNotice(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message == QLatin1StringView("This plugin does not support propagateSizeHints()"))
        return;
    // This relies on initTestCase having stored the earlier handler before any message reaches the
    // filter.
    qtTestHandler(type, context, message);
}

// Turns a hazard number and a 1-based question number into the Analise row key through the
// catalogue. The hand-written rows below, for example hazard 1 question 2 as key 22, check this
// mapping.
int keyOf(int hazard, int question)
{
    return catalogue::detailKey(catalogue::hazard(hazard), question);
}

} // namespace

class QuestionnairesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // This runs once before any test function, so the filter covers every window the tests show.
    void initTestCase() { qtTestHandler = qInstallMessageHandler(dropFixedSizeNotice); }

    // Builds one row per option of every question in every questionnaire from the questionnaire
    // tables, with the key taken from keyOf. Hand-written rows then follow.
    void eachOptionStoresItsScoreInItsRowOnly_data()
    {
        QTest::addColumn<int>("hazard");
        QTest::addColumn<int>("question");
        QTest::addColumn<QString>("option");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("score");
        for (const auto &data : questionnaires::questionnaires()) {
            // Questions are counted from 1 in table order, matching both the optN button names and
            // keyOf.
            int q = 1;
            for (const auto &question : data.questions) {
                const int key = keyOf(data.hazard, q);
                QTest::addRow("frmTela%d q%d Sim", data.hazard, q)
                    << data.hazard << q << QStringLiteral("S") << key << question.simScore;
                QTest::addRow("frmTela%d q%d Não", data.hazard, q)
                    << data.hazard << q << QStringLiteral("N") << key << question.naoScore;
                // Only a question with a third caption gets an NS row. Its row name uses that
                // caption, such as "Não sei" or "Não necessário".
                if (question.third.caption != nullptr)
                    QTest::addRow("frmTela%d q%d %s", data.hazard, q, question.third.caption)
                        << data.hazard << q << QStringLiteral("NS") << key << question.third.score;
                ++q;
            }
        }
        // Written out by hand, apart from both tables, against transcription slips.
        QTest::newRow("fixed frmTela1 q2 Sim") << 1 << 2 << QStringLiteral("S") << 22 << 5;
        QTest::newRow("fixed frmTela1 q2 Não sei") << 1 << 2 << QStringLiteral("NS") << 22 << 8;
        QTest::newRow("fixed frmTela1 q4 Não necessário")
            << 1 << 4 << QStringLiteral("NS") << 24 << 0;
        QTest::newRow("fixed frmTela2 q1 Sim") << 2 << 1 << QStringLiteral("S") << 31 << 3;
        QTest::newRow("fixed frmTela5 q1 Não todos") << 5 << 1 << QStringLiteral("NS") << 61 << 5;
        QTest::newRow("fixed frmTela5 q4 Não") << 5 << 4 << QStringLiteral("N") << 64 << 10;
        QTest::newRow("fixed frmTela6 q1 Não sei") << 6 << 1 << QStringLiteral("NS") << 71 << 8;
        QTest::newRow("fixed frmTela9 q3 Não") << 9 << 3 << QStringLiteral("N") << 103 << 10;
        QTest::newRow("fixed frmTela10 q11 Sim") << 10 << 11 << QStringLiteral("S") << 121 << 10;
        QTest::newRow("fixed frmTela11 q5 Sim") << 11 << 5 << QStringLiteral("S") << 135 << 0;
        QTest::newRow("fixed frmTela11 q13 Sim") << 11 << 13 << QStringLiteral("S") << 143 << 10;
        QTest::newRow("fixed frmTela13 q2 Não") << 13 << 2 << QStringLiteral("N") << 162 << 10;
        QTest::newRow("fixed frmTela13 q3 Não") << 13 << 3 << QStringLiteral("N") << 163 << 3;
        QTest::newRow("fixed frmTela14 q1 Sim") << 14 << 1 << QStringLiteral("S") << 171 << 10;
        QTest::newRow("fixed frmTela15 q1 Sim") << 15 << 1 << QStringLiteral("S") << 181 << 10;
    }

    void eachOptionStoresItsScoreInItsRowOnly()
    {
        QFETCH(int, hazard);
        QFETCH(int, question);
        QFETCH(QString, option);
        QFETCH(int, key);
        QFETCH(int, score);
        // The fixture is static, so all data rows share one database. setEveryRowTo7 resets it
        // each time, so a score written by an earlier row cannot be mistaken for this one.
        static AssessmentFixture f;
        setEveryRowTo7(f);
        // The expected table is the current one with only this option's key changed. Any write to
        // another row, or a wrong score, makes the final comparison fail.
        QMap<qint64, QVariant> expected = withScores(f.answers(), {key, score});

        QuestionnaireForm form(f.database(), hazard);
        QVERIFY(form.Form_Load());
        form.show();
        // A dependent question can be reached only through "Sim" on the one
        // that governs it, which stores that answer as well.
        const auto &dependency = questionnaires::questionnaire(hazard).dependentQuestion;
        if (question == dependency.dependent) {
            QVERIFY(choose(form, optionName(dependency.controller, QStringLiteral("S"))));
            // The controller number is 1-based, hence the -1 when it indexes the question list.
            // Its Sim score is what the first click stored.
            const auto &controller = questionnaires::questionnaire(hazard)
                                         .questions[static_cast<size_t>(dependency.controller - 1)];
            expected =
                withScores(expected, {keyOf(hazard, dependency.controller), controller.simScore});
        }
        QVERIFY(choose(form, optionName(question, option)));
        clickSair(form);

        // Sair must accept the dialog and hide it. Only then are the stored answers read back from
        // the database.
        QCOMPARE(form.result(), int(QDialog::Accepted));
        QVERIFY(!form.isVisible());
        QCOMPARE(f.answers(), expected);
    }

    void windowShowsItsTexts_data()
    {
        QTest::addColumn<int>("hazard");
        // Adds one row per questionnaire, named after its window, so each window's texts are
        // checked on their own.
        for (const auto &data : questionnaires::questionnaires())
            QTest::addRow("frmTela%d", data.hazard) << data.hazard;
    }

    void windowShowsItsTexts()
    {
        QFETCH(int, hazard);
        // The fixture is shared by all rows. This test only reads, so it never resets the
        // database.
        static AssessmentFixture f;
        const auto &data = questionnaires::questionnaire(hazard);
        // The questionnaire table and the catalogue must agree on the question count, since keys
        // and frames are both numbered up to rowCount.
        QCOMPARE(data.questions.size(), size_t(catalogue::hazard(hazard).rowCount));

        QuestionnaireForm form(f.database(), hazard);
        // Each window's object name is frmTela followed by its hazard number, for example
        // frmTela5.
        QCOMPARE(form.objectName(), QStringLiteral("frmTela%1").arg(hazard));
        QCOMPARE(form.windowTitle(), QString::fromUtf8(data.title));
        auto *frame = form.findChild<QGroupBox *>(QStringLiteral("Frame1"));
        QVERIFY(frame != nullptr);
        QCOMPARE(frame->title(), QString::fromUtf8(data.frameCaption));
        // The caption is navy; the questions and options keep the usual colour.
        auto textColour = [](const QWidget *w) {
            return w->palette().color(QPalette::WindowText);
        };
        QCOMPARE(textColour(frame), ui::kNavy);

        int q = 1;
        for (const auto &question : data.questions) {
            // A labelNumber of 0 means the question's label carries its own number. Otherwise the
            // text sits in a label with another number, as question 3 of hazards 7 and 13 sits in
            // Label5.
            const int labelNumber = question.labelNumber != 0 ? question.labelNumber : q;
            auto *label = frame->findChild<QLabel *>(QStringLiteral("Label%1").arg(labelNumber));
            QVERIFY2(label != nullptr, qPrintable(QStringLiteral("question %1").arg(q)));
            QCOMPARE(label->text(), QString::fromUtf8(question.text));
            QCOMPARE(textColour(label), ui::buttonTextColour());

            // Option frames are numbered two past their question, so question 1's options are in
            // Frame3. They must have no title of their own.
            auto *options = frame->findChild<QGroupBox *>(QStringLiteral("Frame%1").arg(q + 2));
            QVERIFY(options != nullptr);
            QVERIFY(options->title().isEmpty());
            QStringList captions;
            // Captions are collected in S, N, NS order, so the comparison checks the order too. It
            // also fails if an NS button exists for a question with no third caption.
            for (const char *suffix : {"S", "N", "NS"}) {
                auto *button =
                    options->findChild<QRadioButton *>(optionName(q, QString::fromLatin1(suffix)));
                if (button != nullptr) {
                    captions << button->text();
                    QCOMPARE(textColour(button), ui::buttonTextColour());
                }
            }
            QStringList expected{QStringLiteral("Sim"), QStringLiteral("Não")};
            if (question.third.caption != nullptr)
                expected << QString::fromUtf8(question.third.caption);
            QCOMPARE(captions, expected);
            ++q;
        }
        // Footnotes are searched for on the whole form, because footnotePlace decides whether they
        // sit inside Frame1. isAncestorOf then confirms that placement.
        for (const auto &note : data.footnotes) {
            auto *label = form.findChild<QLabel *>(QStringLiteral("Label%1").arg(note.labelNumber));
            QVERIFY(label != nullptr);
            QCOMPARE(label->text(), QString::fromUtf8(note.text));
            QCOMPARE(textColour(label), ui::kNavy);
            QCOMPARE(frame->isAncestorOf(label),
                     data.footnotePlace == questionnaires::FootnotePlace::InsideFrame);
        }
        // A wrong path would leave an empty space where the picture belongs.
        for (const char *path : data.pictures)
            QVERIFY2(QFile::exists(QString::fromUtf8(path)), path);
        // The form must hold one QSvgWidget per picture path, so that no picture is dropped or
        // shown twice.
        QCOMPARE(form.findChildren<QSvgWidget *>().size(), qsizetype(data.pictures.size()));
        auto *sair = form.findChild<QPushButton *>(QStringLiteral("cmdSair"));
        QVERIFY(sair != nullptr);
        // The caption includes the & that gives Sair its keyboard mnemonic.
        QCOMPARE(sair->text(), QStringLiteral("&Sair"));
    }

    // Pins spellings that could be mistaken for slips: the double spaces in the titles of hazards
    // 14 and 4, a non-breaking space (U+00A0) in hazard 12's first question, and the two spaces
    // before ** in hazard 7's question 3.
    void textsKeepTheirExactSpelling()
    {
        static AssessmentFixture f;
        QuestionnaireForm motorcycle(f.database(), 14);
        QCOMPARE(motorcycle.windowTitle(),
                 QString::fromUtf8("Questionário -  ATIVIDADES PERIGOSAS EM MOTOCICLETA"));
        QuestionnaireForm ionizing(f.database(), 4);
        QCOMPARE(ionizing.windowTitle(), QString::fromUtf8("Questionário - RADIAÇÕES  IONIZANTES"));

        QuestionnaireForm security(f.database(), 12);
        auto *first = security.findChild<QLabel *>(QStringLiteral("Label1"));
        QVERIFY(first != nullptr);
        QVERIFY(first->text().contains(QString::fromUtf8("patrimonial\u00A0- Segurança")));

        // Question 3 of these two windows sits in Label5.
        for (int hazard : {7, 13}) {
            QuestionnaireForm form(f.database(), hazard);
            auto *third = form.findChild<QLabel *>(QStringLiteral("Label5"));
            QVERIFY(third != nullptr);
            QVERIFY(third->text().endsWith(hazard == 7 ? QStringLiteral("expostos?  **")
                                                       : QStringLiteral("Eletricidade)?")));
        }
    }

    // Reuses the one-row-per-questionnaire data of windowShowsItsTexts.
    void windowFitsTheScreenAndCutsNoText_data() { windowShowsItsTexts_data(); }

    void windowFitsTheScreenAndCutsNoText()
    {
        QFETCH(int, hazard);
        static AssessmentFixture f;
        QuestionnaireForm form(f.database(), hazard);
        QVERIFY(form.Form_Load());
        form.show();
        // In hazard 5 the dependent question appears only after Sim on question 3. It is chosen
        // first, so the window is measured at its fullest.
        if (hazard == 5)
            QVERIFY(choose(form, QStringLiteral("opt3S")));

        // The limit is 1024 by 768 for every window except hazard 11, which may be up to 1000
        // pixels high.
        QVERIFY(form.width() <= 1024);
        QVERIFY(form.height() <= (hazard == 11 ? 1000 : 768));
        // A word-wrapped label that is shorter than heightForWidth at its current width would cut
        // off its last lines.
        for (QLabel *label : form.findChildren<QLabel *>()) {
            if (label->wordWrap())
                QVERIFY2(label->height() >= label->heightForWidth(label->width()),
                         qPrintable(label->objectName()));
        }
        // Option frames end at one right edge, right of their question's text,
        // and hold their buttons whole.
        std::optional<int> rightEdge;
        // Walks the questions by catalogue count, looking up each option frame by the same q + 2
        // numbering as above.
        for (int q = 1; q <= catalogue::hazard(hazard).rowCount; ++q) {
            auto *options = form.findChild<QGroupBox *>(QStringLiteral("Frame%1").arg(q + 2));
            QVERIFY(options != nullptr);
            const QRect frameRect(options->mapTo(&form, QPoint(0, 0)), options->size());
            // The first frame sets the edge, and every later frame must end at the same x.
            if (!rightEdge)
                rightEdge = frameRect.right();
            QCOMPARE(frameRect.right(), *rightEdge);
            for (QRadioButton *button : options->findChildren<QRadioButton *>())
                QVERIFY(options->rect().contains(button->geometry()));
            // The question, found as its options name it, wraps onto three
            // lines at most.
            QAccessibleInterface *option = QAccessible::queryAccessibleInterface(
                options->findChild<QRadioButton *>(QStringLiteral("opt%1S").arg(q)));
            QVERIFY(option != nullptr);
            const auto labels = option->relations(QAccessible::Label);
            QVERIFY(!labels.isEmpty());
            auto *question = qobject_cast<QLabel *>(labels.first().first->object());
            QVERIFY(question != nullptr);
            const QFontMetrics metrics(question->font());
            // Word-wrapping the text in a box of the label's width and 100000 pixels high gives
            // its wrapped height. Dividing by the line spacing gives the line count, so 48 pixels
            // at 16 per line makes 3 lines.
            const int lines = metrics
                                  .boundingRect(QRect(0, 0, question->width(), 100000),
                                                Qt::TextWordWrap, question->text())
                                  .height() /
                              metrics.lineSpacing();
            QVERIFY2(lines <= 3,
                     qPrintable(QStringLiteral("question %1 takes %2 lines").arg(q).arg(lines)));
            // Every label on the form is checked against each option frame, so neither question
            // texts nor footnotes may run under the options.
            for (QLabel *label : form.findChildren<QLabel *>()) {
                const QRect labelRect(label->mapTo(&form, QPoint(0, 0)), label->size());
                QVERIFY2(!labelRect.intersects(frameRect), qPrintable(label->objectName()));
            }
        }
    }

    void onlyAnsweredQuestionsAreStored_data()
    {
        QTest::addColumn<int>("hazard");
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<QList<int>>("changes"); // key, score, key, score, ...
        // An empty change list means the table must come back exactly as it was, with every row
        // still 7.
        QTest::newRow("nothing answered") << 1 << QStringList() << QList<int>();
        QTest::newRow("questions 2 and 5")
            << 1 << QStringList{QStringLiteral("opt2S"), QStringLiteral("opt5N")}
            << QList<int>{22, 5, 25, 5};
        // Two clicks on one question leave only the second checked, so only its score, 0 for Não
        // on question 2, is stored.
        QTest::newRow("Não after Sim")
            << 1 << QStringList{QStringLiteral("opt2S"), QStringLiteral("opt2N")}
            << QList<int>{22, 0};
        QTest::newRow("Sim after Não sei")
            << 13 << QStringList{QStringLiteral("opt3NS"), QStringLiteral("opt3S")}
            << QList<int>{163, 0};
    }

    void onlyAnsweredQuestionsAreStored()
    {
        QFETCH(int, hazard);
        QFETCH(QStringList, clicks);
        QFETCH(QList<int>, changes);
        static AssessmentFixture f;
        setEveryRowTo7(f);
        const auto expected = withScores(f.answers(), changes);

        QuestionnaireForm form(f.database(), hazard);
        QVERIFY(form.Form_Load());
        form.show();
        for (const QString &name : clicks)
            QVERIFY(choose(form, name));
        // Each key and score pair is one answered question, so the checked count is half the list
        // length: {22, 5, 25, 5} gives 2.
        QCOMPARE(checkedOptions(form).size(), qsizetype(changes.size() / 2));
        clickSair(form);
        QCOMPARE(form.result(), int(QDialog::Accepted));
        QCOMPARE(f.answers(), expected);
    }

    // Closing through the window itself must reject the dialog, and none of the three choices may
    // reach the table.
    void closeBoxStoresNothing()
    {
        AssessmentFixture f;
        setEveryRowTo7(f);
        const auto before = f.answers();
        QuestionnaireForm form(f.database(), 1);
        QVERIFY(form.Form_Load());
        form.show();
        for (const char *name : {"opt1S", "opt2NS", "opt8N"})
            QVERIFY(choose(form, QString::fromLatin1(name)));
        QVERIFY(form.close());
        QCOMPARE(form.result(), int(QDialog::Rejected));
        QCOMPARE(f.answers(), before);
    }

    void reopenedWindowStartsClearAndKeepsStoredScores()
    {
        AssessmentFixture f;
        setEveryRowTo7(f);
        // Each opening goes through the opener the screening form uses.
        auto openAndLeave = [&f](const std::function<void(QWidget *)> &use) {
            testing::ModalWatcher watcher([&use](QWidget *modal) {
                use(modal);
                if (modal->isVisible()) {
                    if (auto *sair = modal->findChild<QPushButton *>(QStringLiteral("cmdSair")))
                        QTest::mouseClick(sair, Qt::LeftButton);
                }
                if (modal->isVisible())
                    modal->close();
            });
            // Opens hazard 2's questionnaire with no parent, and the watcher acts on the form
            // while it is shown.
            questionnaires::showQuestionnaire(nullptr, f.database(), 2);
            return watcher.fired();
        };

        QString name;
        bool chosen = false;
        QVERIFY(openAndLeave([&](QWidget *form) {
            name = form->objectName();
            chosen =
                choose(*form, QStringLiteral("opt1N")) && choose(*form, QStringLiteral("opt2NS"));
        }));
        QCOMPARE(name, QStringLiteral("frmTela2"));
        QVERIFY(chosen);
        // Não on question 1 stored 10 in row 31, and Não sei on question 2 stored 8 in row 32.
        QCOMPARE(f.answer(31), QVariant::fromValue<qlonglong>(10));
        QCOMPARE(f.answer(32), QVariant::fromValue<qlonglong>(8));

        qsizetype checkedAtOpening = -1;
        QVERIFY(
            openAndLeave([&](QWidget *form) { checkedAtOpening = checkedOptions(*form).size(); }));
        // The second opening shows nothing chosen even though rows 31 and 32 hold answers. Leaving
        // with nothing chosen then keeps both scores.
        QCOMPARE(checkedAtOpening, qsizetype(0));
        QCOMPARE(f.answer(31), QVariant::fromValue<qlonglong>(10));
        QCOMPARE(f.answer(32), QVariant::fromValue<qlonglong>(8));
    }

    void dependentQuestionFollowsSimOnQuestion3()
    {
        AssessmentFixture f;
        setEveryRowTo7(f);
        const auto before = f.answers();
        {
            QuestionnaireForm form(f.database(), 5);
            QVERIFY(form.Form_Load());
            form.show();
            auto *label = form.findChild<QLabel *>(QStringLiteral("Label4"));
            auto *options = form.findChild<QGroupBox *>(QStringLiteral("Frame6"));
            QVERIFY(label != nullptr && options != nullptr);
            // Question 4, with its text in Label4 and its options in Frame6, is hidden right after
            // loading.
            QVERIFY(!label->isVisible() && !options->isVisible());

            QVERIFY(choose(form, QStringLiteral("opt3S")));
            QVERIFY(label->isVisible() && options->isVisible());
            QVERIFY(choose(form, QStringLiteral("opt4N")));
            // Não on question 3 hides question 4 again but leaves its Não option checked.
            QVERIFY(choose(form, QStringLiteral("opt3N")));
            QVERIFY(!label->isVisible() && !options->isVisible());
            QVERIFY(form.findChild<QRadioButton *>(QStringLiteral("opt4N"))->isChecked());
            clickSair(form);
            // The hidden choice is stored all the same.
            QCOMPARE(f.answers(), withScores(before, {63, 0, 64, 10}));
        }
        {
            // A fresh form starts with question 4 hidden again until Sim on question 3.
            QuestionnaireForm form(f.database(), 5);
            QVERIFY(form.Form_Load());
            form.show();
            QVERIFY(!form.findChild<QLabel *>(QStringLiteral("Label4"))->isVisible());
            QVERIFY(choose(form, QStringLiteral("opt3S")));
            clickSair(form);
            // Shown but unanswered: row 64 keeps what it had.
            QCOMPARE(f.answers(), withScores(before, {63, 10, 64, 10}));
        }
    }

    void missingRowStoresNothingAndKeepsTheWindowOpen()
    {
        AssessmentFixture f;
        setEveryRowTo7(f);
        // With row 25 gone, question 5 of hazard 1 has nowhere to store its score.
        f.exec("DELETE FROM Analise WHERE Chave = 25");
        const auto before = f.answers();

        QuestionnaireForm form(f.database(), 1);
        QVERIFY(form.Form_Load());
        form.show();
        // All eight questions are answered, so that the write for question 5 is attempted.
        for (int q = 1; q <= 8; ++q)
            QVERIFY(choose(form, optionName(q, QStringLiteral("N"))));
        // The answerer is created before Sair is clicked, so it catches the error box that Sair
        // raises.
        testing::MessageBoxAnswerer box;
        clickSair(form);

        QVERIFY(box.shown);
        QCOMPARE(box.icon, QMessageBox::Critical);
        QVERIFY(box.text.contains(QStringLiteral("25")));
        // No row changes, not even rows 21 to 24, which were answered before the missing one.
        QCOMPARE(f.answers(), before);
        QVERIFY(form.isVisible());
        // The window stays open and still holds all eight choices.
        QCOMPARE(checkedOptions(form).size(), qsizetype(8));
    }

    void openerReportsAndShowsNoWindowWithoutItsTable_data()
    {
        QTest::addColumn<bool>("withDatabase");
        QTest::newRow("no database") << false;
        QTest::newRow("Analise cannot be opened") << true;
    }

    void openerReportsAndShowsNoWindowWithoutItsTable()
    {
        QFETCH(bool, withDatabase);
        AssessmentFixture f;
        // Analise is dropped in both rows. In the first row the opener also receives nullptr in
        // place of the database.
        f.exec("DROP TABLE Analise");

        // Records every modal window: the message box is answered, and a
        // questionnaire shown after it would be closed at once.
        QStringList shown;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        std::optional<testing::ModalWatcher> afterwards;
        // The first modal window is recorded, and a second watcher is armed before it is answered.
        // Any window that follows is then recorded as well and closed at once.
        testing::ModalWatcher first([&](QWidget *modal) {
            shown << modal->objectName();
            afterwards.emplace([&shown](QWidget *next) {
                shown << next->objectName();
                next->close();
            });
            if (auto *box = qobject_cast<QMessageBox *>(modal)) {
                icon = box->icon();
                testing::clickOk(box);
            } else {
                modal->close();
            }
        });
        questionnaires::showQuestionnaire(nullptr, withDatabase ? f.database() : nullptr, 1);

        // Only the message box may appear. A questionnaire opened after it would add its own name
        // to the list.
        QCOMPARE(shown, QStringList{QStringLiteral("MessageBox")});
        QCOMPARE(icon, QMessageBox::Critical);
    }
};

QTEST_MAIN(QuestionnairesTest)
#include "tst_questionnaires.moc"
