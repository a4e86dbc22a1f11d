// The company form (saving, the date rule, the name check, "Limpar dados",
// the hand-over flag) and the support window.
#include "app/CompanyForm.h"
#include "app/Program.h"
#include "app/ProgramState.h"
#include "app/SupportWindow.h"
#include "support/ModalDriver.h"
#include "support/TestFiles.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDate>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTest>

#include <tuple>

using testing::AssessmentFixture;

namespace {

// Today's date as the form shows it, in the default locale's short format; initTestCase sets that
// locale to Portuguese.
QString today()
{
    return QLocale().toString(QDate::currentDate(), QLocale::ShortFormat);
}

// Finds a line edit by object name anywhere below form, or returns null when there is none.
QLineEdit *box(const QWidget &form, const char *name)
{
    return form.findChild<QLineEdit *>(QString::fromLatin1(name));
}

QPushButton *button(const QWidget &form, const char *name)
{
    return form.findChild<QPushButton *>(QString::fromLatin1(name));
}

// A company record in Parametro's column order Data, nome, Ramo, the order the fixture's company()
// returns.
QVariantList record(const QVariant &data, const QVariant &nome, const QVariant &ramo)
{
    return {data, nome, ramo};
}

// Types `text` into `target` as a keyboard would: one key press per
// character, ASCII through keyClick, others (accents, emoji) as the text of a
// key press, which is how a keyboard layout or an input method delivers them.
void type(QWidget *target, const QString &text)
{
    for (qsizetype i = 0; i < text.size();) {
        // A high surrogate starts a two-unit character such as an emoji. Both units are sent as
        // one key press, so the character is never split.
        const qsizetype length = text.at(i).isHighSurrogate() ? 2 : 1;
        const QChar first = text.at(i);
        // ASCII goes through keyClick; anything else arrives only as the key event's text, with
        // Qt::Key_unknown.
        if (first.unicode() < 128)
            QTest::keyClick(target, first.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, text.mid(i, length),
                                Qt::NoModifier);
        i += length;
    }
}

// A company form over its own file, loaded and shown.
struct LoadedForm {
    // Declared first, so the fixture exists before state is built from its folder and database;
    // members are built in declaration order.
    AssessmentFixture f;
    // Program state over the fixture's folder and open database, with 0 as its last field.
    app::ProgramState state{QFile::encodeName(f.folder()), f.database(), 0};
    std::unique_ptr<app::frmCadastro> form;

    // The optional SQL runs before the form exists, so Form_Load reads the arranged record. A form
    // that fails to load stops the whole run through qFatal.
    explicit LoadedForm(const char *arrangeSql = nullptr)
    {
        if (arrangeSql != nullptr)
            f.exec(arrangeSql);
        form = std::make_unique<app::frmCadastro>(state);
        if (!form->Form_Load())
            qFatal("the company form did not load");
        form->show();
    }

    QLineEdit *txt(const char *name) const { return box(*form, name); }
    void click(const char *name) const { QTest::mouseClick(button(*form, name), Qt::LeftButton); }
    // Clears the box and then types, so the new text replaces what was loaded and meets the box's
    // typing limits.
    void retype(const char *name, const QString &text) const
    {
        txt(name)->clear();
        type(txt(name), text);
    }
};

} // namespace

class CompanyTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Every date text below relies on the Portuguese locale being set before any form is built.
    void initTestCase() { app::usePortugueseLocale(); }

    void showsTheFormsTexts()
    {
        LoadedForm l;
        const app::frmCadastro &form = *l.form;
        QCOMPARE(form.windowTitle(), QStringLiteral("Cadastro"));
        QCOMPARE(form.size(), QSize(518, 247));
        auto *frame = form.findChild<QGroupBox *>(QStringLiteral("Frame1"));
        QVERIFY(frame->title().isEmpty());
        const QList<std::pair<const char *, QString>> labels = {
            {"Label1", QStringLiteral("Data:")},
            {"Label2", QStringLiteral("Empresa:")},
            {"Label3", QStringLiteral("Ramo:")}};
        // The three labels sit in Frame1 with their boxes. The two save buttons sit outside the
        // frame, while cmdLimpar sits inside.
        for (const auto &[name, text] : labels)
            QCOMPARE(frame->findChild<QLabel *>(QString::fromLatin1(name))->text(), text);
        for (const char *name : {"txtData", "txtNome", "txtRamo"})
            QCOMPARE(box(*frame, name)->parentWidget(), frame);
        QCOMPARE(button(*frame, "cmdLimpar")->text(), QStringLiteral("&Limpar dados"));
        QCOMPARE(button(form, "cmdSair")->text(), QStringLiteral("&Salvar e Voltar"));
        QCOMPARE(button(form, "cmdMenu")->text(), QStringLiteral("&Questionário"));
        QVERIFY(button(form, "cmdSair")->parentWidget() != frame);
        QVERIFY(button(form, "cmdMenu")->parentWidget() != frame);
    }

    void tabOrderStartsAtTheName()
    {
        LoadedForm l;
        QCOMPARE(l.form->focusWidget(), l.txt("txtNome"));
        QStringList order{l.form->focusWidget()->objectName()};
        // Six Tabs from the name box visit each of the other controls once and come back to the
        // name.
        for (int i = 0; i < 6; ++i) {
            QTest::keyClick(l.form->focusWidget(), Qt::Key_Tab);
            order << l.form->focusWidget()->objectName();
        }
        QCOMPARE(order, QStringList({QStringLiteral("txtNome"), QStringLiteral("txtRamo"),
                                     QStringLiteral("txtData"), QStringLiteral("cmdLimpar"),
                                     QStringLiteral("cmdSair"), QStringLiteral("cmdMenu"),
                                     QStringLiteral("txtNome")}));
    }

    // Typing at once adds to the stored name: it opens with the caret at its
    // end and nothing selected.
    void typingAddsToTheStoredName()
    {
        LoadedForm l("UPDATE Parametro SET nome = 'ACME'");
        // Focus and selection are settled only once the window is exposed.
        QVERIFY(QTest::qWaitForWindowExposed(l.form.get()));
        QCOMPARE(QApplication::focusWidget(), l.txt("txtNome"));
        // With nothing selected, the typed text is appended to 'ACME' instead of replacing it.
        QVERIFY(!l.txt("txtNome")->hasSelectedText());
        type(l.txt("txtNome"), QStringLiteral(" Ltda"));
        QCOMPARE(l.txt("txtNome")->text(), QStringLiteral("ACME Ltda"));
    }

    // Each box is named by its label, and the label's letter takes the
    // keyboard there (Alt+D, Alt+E, Alt+R), the labels' texts unchanged.
    void labelsNameTheirBoxes()
    {
        LoadedForm l;
        QVERIFY(QTest::qWaitForWindowExposed(l.form.get()));
        const QList<std::tuple<const char *, const char *, Qt::Key>> rows = {
            {"Label1", "txtData", Qt::Key_D},
            {"Label2", "txtNome", Qt::Key_E},
            {"Label3", "txtRamo", Qt::Key_R}};
        for (const auto &[labelName, boxName, key] : rows) {
            auto *label = l.form->findChild<QLabel *>(QString::fromLatin1(labelName));
            QCOMPARE(label->buddy(), l.txt(boxName));
            // Each box's accessible name is its label's text, colon included.
            QCOMPARE(QAccessible::queryAccessibleInterface(l.txt(boxName))->text(QAccessible::Name),
                     label->text());
            // Alt with the label's letter moves focus to that label's buddy box, although the
            // label texts compared above hold no '&'.
            QTest::keyClick(l.form.get(), key, Qt::AltModifier);
            QCOMPARE(QApplication::focusWidget(), l.txt(boxName));
        }
    }

    // One stray Escape must not throw the typed texts away.
    void escapeKeepsTheForm()
    {
        LoadedForm l;
        QVERIFY(QTest::qWaitForWindowExposed(l.form.get()));
        type(l.txt("txtNome"), QStringLiteral("ACME"));
        // Escape, which closes a QDialog by default, must leave the form shown with the text typed
        // into it.
        QTest::keyClick(l.txt("txtNome"), Qt::Key_Escape);
        QVERIFY(l.form->isVisible());
        QCOMPARE(l.txt("txtNome")->text(), QStringLiteral("ACME"));
    }

    void opensStoredNameAndBranch_data()
    {
        QTest::addColumn<QByteArray>("arrange");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("ramo");
        // With nome and Ramo never set, both are Null; they show as empty boxes, the same as
        // stored empty texts.
        QTest::newRow("Null") << QByteArray("UPDATE Parametro SET Data = '01/01/2000'") << QString()
                              << QString();
        QTest::newRow("empty texts")
            << QByteArray("UPDATE Parametro SET Data = '01/01/2000', nome = '', Ramo = ''")
            << QString() << QString();
        // The stored date 'abc' is not shown either; the date box always opens with today.
        QTest::newRow("texts")
            << QByteArray("UPDATE Parametro SET Data = 'abc', nome = 'Acme', Ramo = 'Metal'")
            << QStringLiteral("Acme") << QStringLiteral("Metal");
    }

    // Whatever date is stored, the date box starts with today's.
    void opensStoredNameAndBranch()
    {
        QFETCH(QByteArray, arrange);
        QFETCH(QString, nome);
        QFETCH(QString, ramo);
        LoadedForm l(arrange.constData());
        QCOMPARE(l.txt("txtNome")->text(), nome);
        QCOMPARE(l.txt("txtRamo")->text(), ramo);
        QCOMPARE(l.txt("txtData")->text(), today());
    }

    // pt_BR short dates are dd/MM/yyyy: two-digit day and month, four-digit
    // year, slashes, nothing around them. Anything else becomes today's date.
    void savesOnlyValidDates_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("valid");
        // Only the exact form with two-digit day and month and four-digit year is kept, and only
        // for a real date: 31/02, and 29/02 of a non-leap year, are refused.
        QTest::newRow("01/02/2024") << QStringLiteral("01/02/2024") << true;
        QTest::newRow("29/02/2024, leap year") << QStringLiteral("29/02/2024") << true;
        QTest::newRow("31/02/2024") << QStringLiteral("31/02/2024") << false;
        QTest::newRow("29/02/2023") << QStringLiteral("29/02/2023") << false;
        QTest::newRow("abc") << QStringLiteral("abc") << false;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("2024-02-01") << QStringLiteral("2024-02-01") << false;
        QTest::newRow("1/2/2024") << QStringLiteral("1/2/2024") << false;
        QTest::newRow("01/02/24") << QStringLiteral("01/02/24") << false;
    }

    void savesOnlyValidDates()
    {
        QFETCH(QString, typed);
        QFETCH(bool, valid);
        LoadedForm l;
        // The date is typed into an emptied box, and a name is given so that the name check
        // passes.
        l.retype("txtData", typed);
        type(l.txt("txtNome"), QStringLiteral("Acme"));
        // Any message box during the save fails the test, so a refused date must be replaced
        // silently.
        testing::MessageBoxAnswerer unexpected;
        l.click("cmdSair");
        QVERIFY(!unexpected.shown);
        // When the typed date is refused, both the box and the stored Data take today's date.
        const QString expected = valid ? typed : today();
        QCOMPARE(l.txt("txtData")->text(), expected);
        // The untouched Ramo box is stored as an empty text, not as Null.
        QCOMPARE(l.f.company(), record(expected, QStringLiteral("Acme"), QString()));
        QVERIFY(!l.form->isVisible());
        // Salvar e Voltar leaves the hand-over flag at 0.
        QCOMPARE(l.state.OpcaoCadastro, qint16{0});
    }

    // The record is stored first, then the name is checked.
    void blankNameIsStoredThenRefused()
    {
        LoadedForm l;
        // A name of spaces only counts as blank for the check.
        type(l.txt("txtNome"), QStringLiteral("   "));
        type(l.txt("txtRamo"), QStringLiteral("Metalurgia"));
        testing::MessageBoxAnswerer message;
        l.click("cmdSair");
        // The message comes after the write: the record already holds the spaces and the branch,
        // and the window stays open.
        QVERIFY(message.shown);
        QCOMPARE(message.icon, QMessageBox::Critical);
        QCOMPARE(message.title, QStringLiteral("Missing information"));
        QCOMPARE(message.text, QStringLiteral("Lack to populate the Name, please check."));
        QCOMPARE(l.f.company(),
                 record(today(), QStringLiteral("   "), QStringLiteral("Metalurgia")));
        QVERIFY(l.form->isVisible());
        QCOMPARE(l.state.OpcaoCadastro, qint16{0});

        // Filled in and saved again, the window closes.
        type(l.txt("txtNome"), QStringLiteral("Acme"));
        l.click("cmdSair");
        QVERIFY(!l.form->isVisible());
        // The second save appends to the spaces, which are stored as typed, not trimmed.
        QCOMPARE(l.f.company(),
                 record(today(), QStringLiteral("   Acme"), QStringLiteral("Metalurgia")));
    }

    // "Questionário" checks no name, and empty boxes are stored as empty
    // texts, not Null.
    void questionarioStoresEmptyTextsAndHandsOver()
    {
        LoadedForm l;
        testing::MessageBoxAnswerer unexpected;
        l.click("cmdMenu");
        QVERIFY(!unexpected.shown);
        const QVariantList stored = l.f.company();
        QCOMPARE(stored, record(today(), QStringLiteral(""), QStringLiteral("")));
        // The empty boxes are stored as empty texts, not as Null.
        QVERIFY(!stored.at(1).isNull() && !stored.at(2).isNull());
        // Questionário sets the flag to 1 and closes the dialog as accepted.
        QCOMPARE(l.state.OpcaoCadastro, qint16{1});
        QVERIFY(!l.form->isVisible());
        QCOMPARE(l.form->result(), int(QDialog::Accepted));
    }

    // A later visit left by the close box stores nothing, and the flag that
    // the main window reset before it stays 0.
    void closeBoxStoresNothing()
    {
        AssessmentFixture f;
        app::ProgramState state{QFile::encodeName(f.folder()), f.database(), 0};
        // The first visit stores 'Acme' through Questionário, so the second visit has a stored
        // name to show.
        app::frmCadastro first(state);
        QVERIFY(first.Form_Load());
        type(box(first, "txtNome"), QStringLiteral("Acme"));
        first.findChild<QPushButton *>(QStringLiteral("cmdMenu"))->click();
        QCOMPARE(state.OpcaoCadastro, qint16{1});
        const QVariantList stored = f.company();

        // Reset by hand, as the main window does before a visit.
        state.OpcaoCadastro = 0;
        bool shown = false;
        // Runs once showCompanyForm shows the form modally. It checks the stored name, edits the
        // name and date boxes, then leaves by the close box.
        testing::ModalWatcher closer([&](QWidget *window) {
            shown = window->objectName() == QStringLiteral("frmCadastro");
            QCOMPARE(box(*window, "txtNome")->text(), QStringLiteral("Acme"));
            type(box(*window, "txtNome"), QStringLiteral(" Ltda"));
            box(*window, "txtData")->setText(QStringLiteral("01/01/2001"));
            window->close();
        });
        // Returns once the modal form is closed.
        app::showCompanyForm(nullptr, state);
        QVERIFY(shown);
        QCOMPARE(state.OpcaoCadastro, qint16{0});
        // The record is as the first visit stored it, with neither ' Ltda' nor the new date.
        QCOMPARE(f.company(), stored);
    }

    void limparClearsEveryAnswerAtOnce_data()
    {
        QTest::addColumn<QByteArray>("leaveBy");
        QTest::newRow("close box") << QByteArray("close");
        QTest::newRow("Questionário") << QByteArray("cmdMenu");
    }

    // The answers are cleared at once; the company record changes only when
    // a save button is used.
    void limparClearsEveryAnswerAtOnce()
    {
        QFETCH(QByteArray, leaveBy);
        // Answers are set to 8, then to 1 for keys up to 15, then to Null for keys 2 and 143, so
        // clearing must reach values and Nulls alike.
        LoadedForm l("UPDATE Analise SET Valor = 8;"
                     "UPDATE Analise SET Valor = 1 WHERE Chave <= 15;"
                     "UPDATE Analise SET Valor = NULL WHERE Chave IN (2, 143);"
                     "UPDATE Parametro SET Data = '05/05/2020', nome = 'Acme', Ramo = 'Metal'");
        const QVariantList before = l.f.company();
        // Expected after Limpar: the same keys, each holding 0 as a 64-bit integer, the Nulls
        // included.
        auto cleared = l.f.answers();
        for (auto &value : cleared)
            value = QVariant::fromValue<qlonglong>(0);
        // A date typed before Limpar must survive it.
        l.txt("txtData")->setText(QStringLiteral("01/02/2024"));
        QCOMPARE(l.txt("txtNome")->text(), QStringLiteral("Acme"));

        testing::MessageBoxAnswerer unexpected;
        // Limpar asks nothing and keeps the window open. It empties name and branch, leaves the
        // date, and writes the answers at once, while the company row stays as it was.
        l.click("cmdLimpar");
        QVERIFY(!unexpected.shown);
        QVERIFY(l.form->isVisible());
        QVERIFY(l.txt("txtNome")->text().isEmpty());
        QVERIFY(l.txt("txtRamo")->text().isEmpty());
        QCOMPARE(l.txt("txtData")->text(), QStringLiteral("01/02/2024"));
        QCOMPARE(l.f.answers(), cleared);
        QCOMPARE(l.f.company(), before);

        // Leaving by the close box stores nothing. Leaving by Questionário stores the shown texts,
        // the typed date included, and sets the flag.
        if (leaveBy == "close") {
            l.form->close();
            QCOMPARE(l.f.company(), before);
            QCOMPARE(l.state.OpcaoCadastro, qint16{0});
        } else {
            l.click("cmdMenu");
            QCOMPARE(l.f.company(),
                     record(QStringLiteral("01/02/2024"), QStringLiteral(""), QStringLiteral("")));
            QCOMPARE(l.state.OpcaoCadastro, qint16{1});
        }
        // Either way the answers stay cleared.
        QCOMPARE(l.f.answers(), cleared);
    }

    // Return in a box presses no button: no answer is cleared, nothing stored.
    void returnInABoxDoesNothing()
    {
        LoadedForm l("UPDATE Analise SET Valor = 5");
        const auto answers = l.f.answers();
        const auto company = l.f.company();
        type(l.txt("txtNome"), QStringLiteral("Acme"));
        for (const char *name : {"txtNome", "txtRamo", "txtData"}) {
            // Return and Enter are both pressed in each box; in a QDialog either would press a
            // default button.
            QTest::keyClick(l.txt(name), Qt::Key_Return);
            QTest::keyClick(l.txt(name), Qt::Key_Enter);
        }
        QVERIFY(l.form->isVisible());
        QCOMPARE(l.txt("txtNome")->text(), QStringLiteral("Acme"));
        QCOMPARE(l.f.answers(), answers);
        QCOMPARE(l.f.company(), company);
    }

    void typedTextsRoundTrip_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("ramo");
        // Quotes, SQL fragments, LIKE wildcards, format markers, accents and emoji must all be
        // stored and read back unchanged.
        QTest::newRow("quotes") << QStringLiteral("Padaria \"Pão\" D'Ouro Ltda.")
                                << QStringLiteral("Alimentos 'finos'");
        QTest::newRow("semicolons")
            << QStringLiteral("X'); DROP TABLE Parametro; --") << QStringLiteral("a;b;c; --");
        QTest::newRow("percent signs")
            << QStringLiteral("100% Metal _Ind_ \\ Ltda") << QStringLiteral("50% _x_ %1 %s %d");
        QTest::newRow("accents") << QStringLiteral("Indústria de Ação Çãé Ltda")
                                 << QStringLiteral("Mineração à céu aberto");
        QTest::newRow("emoji") << QStringLiteral("Café ☕ Fábrica 🏭 Ltda")
                               << QStringLiteral("Química 🧪");
    }

    void typedTextsRoundTrip()
    {
        QFETCH(QString, nome);
        QFETCH(QString, ramo);
        LoadedForm l;
        type(l.txt("txtNome"), nome);
        type(l.txt("txtRamo"), ramo);
        QCOMPARE(l.txt("txtNome")->text(), nome);
        QCOMPARE(l.txt("txtRamo")->text(), ramo);
        l.click("cmdSair");
        QVERIFY(!l.form->isVisible());
        QCOMPARE(l.f.company(), record(today(), nome, ramo));

        // A second form over the same state reads back what the first one saved.
        app::frmCadastro again(l.state);
        QVERIFY(again.Form_Load());
        QCOMPARE(box(again, "txtNome")->text(), nome);
        QCOMPARE(box(again, "txtRamo")->text(), ramo);
    }

    void typingStopsAtTheLimit_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<bool>("pasted"); // in one piece, rather than typed
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        // Fifty digits, longer than any box's limit.
        const QString digits = QStringLiteral("0123456789").repeated(5);
        const QString a38 = QString(38, u'a');
        // Typed or pasted, the name stops at 40 characters, the branch at 30 and the date at 10.
        QTest::newRow("txtNome") << QByteArray("txtNome") << false << digits << digits.left(40);
        QTest::newRow("txtRamo") << QByteArray("txtRamo") << false << digits << digits.left(30);
        QTest::newRow("txtData") << QByteArray("txtData") << false << digits << digits.left(10);
        QTest::newRow("txtNome, pasted")
            << QByteArray("txtNome") << true << digits << digits.left(40);
        QTest::newRow("txtRamo, pasted")
            << QByteArray("txtRamo") << true << digits << digits.left(30);
        // An emoji takes two of the 40 places; one that does not fit is
        // refused whole, never cut in half.
        QTest::newRow("emoji fits") << QByteArray("txtNome") << false << a38 + QStringLiteral("🏭")
                                    << a38 + QStringLiteral("🏭");
        // Typed: after 39 letters only one place is left, so the two-unit emoji is dropped whole,
        // and the 'b' typed after it still fits: 38 + 'a' + 'b' = 40.
        QTest::newRow("emoji past the limit")
            << QByteArray("txtNome") << false << a38 + QStringLiteral("a🏭b")
            << a38 + QStringLiteral("ab");
        // Pasted: the paste is cut at 40 units, which falls inside the emoji, so the emoji and
        // everything after it are dropped, leaving 39.
        QTest::newRow("emoji past the limit, pasted")
            << QByteArray("txtNome") << true << a38 + QStringLiteral("a🏭b")
            << a38 + QStringLiteral("a");
    }

    void typingStopsAtTheLimit()
    {
        QFETCH(QByteArray, name);
        QFETCH(bool, pasted);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        LoadedForm l;
        if (pasted) {
            // The text goes onto the clipboard and is pasted with Ctrl+V into an emptied box, as
            // one edit rather than key by key.
            QGuiApplication::clipboard()->setText(typed);
            l.txt(name.constData())->clear();
            QTest::keyClick(l.txt(name.constData()), Qt::Key_V, Qt::ControlModifier);
        } else {
            l.retype(name.constData(), typed);
        }
        QCOMPARE(l.txt(name.constData())->text(), shown);
    }

    void storedTextsAreKeptUnlessEdited_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("erased"); // Backspaces at the end of the text
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("saved");
        // Exactly 60 characters, 20 past the name's limit.
        const QString s60 =
            QStringLiteral("Companhia Brasileira de Metalurgia e Fundição Ltda. 01234567");
        const QString s46 = QStringLiteral("Metalurgia, fundição e usinagem em aço e cobre");
        // The emoji sits at units 39 and 40, across the 40-unit limit; stored this way, it is
        // shown and saved whole.
        const QString emojiAt40 = QString(39, u'a') + QStringLiteral("🏭") + QString(20, u'b');
        const QString s40 = QStringLiteral("0123456789").repeated(4);
        QTest::newRow("name of 60, untouched")
            << QByteArray("txtNome") << s60 << 0 << QString() << s60;
        QTest::newRow("branch of 46, untouched")
            << QByteArray("txtRamo") << s46 << 0 << QString() << s46;
        QTest::newRow("name with an emoji across the limit, untouched")
            << QByteArray("txtNome") << emojiAt40 << 0 << QString() << emojiAt40;
        // A text already past the limit takes no typed character, so 'x' is refused.
        QTest::newRow("name of 60, one typed")
            << QByteArray("txtNome") << s60 << 0 << QStringLiteral("x") << s60;
        // Backspace still works; 59 characters remain, still past 40, so the two typed after it
        // are refused.
        QTest::newRow("name of 60, one erased")
            << QByteArray("txtNome") << s60 << 1 << QString() << s60.left(59);
        QTest::newRow("name of 60, one erased, two typed")
            << QByteArray("txtNome") << s60 << 1 << QStringLiteral("xy") << s60.left(59);
        // Erasing 22 leaves 38, so two of the five typed fit: 38 + 'vw' = 40.
        QTest::newRow("name of 60, 22 erased, five typed")
            << QByteArray("txtNome") << s60 << 22 << QStringLiteral("vwxyz")
            << s60.left(38) + QStringLiteral("vw");
        // At exactly 40, typing adds nothing.
        QTest::newRow("name of 40, one typed")
            << QByteArray("txtNome") << s40 << 0 << QStringLiteral("x") << s40;
    }

    // The limits are on typing: a longer text stored by another program is
    // shown and saved whole; an edit may shorten it, typing never lengthens
    // it past the limit.
    void storedTextsAreKeptUnlessEdited()
    {
        QFETCH(QByteArray, name);
        QFETCH(QString, stored);
        QFETCH(int, erased);
        QFETCH(QString, typed);
        QFETCH(QString, saved);
        const bool isNome = name == "txtNome";
        AssessmentFixture f;
        // Written as another program would, straight into the file.
        f.exec(QStringLiteral("UPDATE Parametro SET nome = 'Acme', Ramo = 'Metal', %1 = '%2'")
                   .arg(isNome ? QStringLiteral("nome") : QStringLiteral("Ramo"), stored)
                   .toUtf8()
                   .constData());
        app::ProgramState state{QFile::encodeName(f.folder()), f.database(), 0};
        app::frmCadastro form(state);
        QVERIFY(form.Form_Load());
        form.show();
        QLineEdit *edited = box(form, name.constData());
        QCOMPARE(edited->text(), stored);

        // Moves the caret to the end without selecting, so each Backspace erases from the end.
        edited->end(false);
        for (int i = 0; i < erased; ++i)
            QTest::keyClick(edited, Qt::Key_Backspace);
        type(edited, typed);
        QCOMPARE(edited->text(), saved);
        QTest::mouseClick(button(form, "cmdSair"), Qt::LeftButton);
        QVERIFY(!form.isVisible());
        // Entries 1 and 2 of the company record are nome and Ramo.
        QCOMPARE(f.company().value(isNome ? 1 : 2), QVariant(saved));
        QCOMPARE(f.company().value(isNome ? 2 : 1),
                 QVariant(isNome ? QStringLiteral("Metal") : QStringLiteral("Acme")));
    }

    void accessibleEditsKeepTheLimit_data()
    {
        QTest::addColumn<QByteArray>("how"); // setText, insertText or replaceText
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("saved");
        const QString a38 = QString(38, u'a');
        const QString a39 = QString(39, u'a');
        const QString digits = QStringLiteral("0123456789").repeated(5);
        QTest::newRow("set, fits")
            << QByteArray("setText") << QString() << 0 << 0 << QStringLiteral("Café 🏭 Ltda")
            << QStringLiteral("Café 🏭 Ltda");
        // setText through accessibility is cut at 40, like a paste.
        QTest::newRow("set, too long")
            << QByteArray("setText") << QString() << 0 << 0 << digits << digits.left(40);
        // A cut at 40 would split the emoji at units 39 and 40, so the emoji is dropped and 39
        // units remain.
        QTest::newRow("set, emoji cut at the limit")
            << QByteArray("setText") << QString() << 0 << 0 << a38 + QStringLiteral("a🏭")
            << a38 + QStringLiteral("a");
        // Inserting the emoji at 38 fills the box to exactly 40.
        QTest::newRow("insert, emoji fits") << QByteArray("insertText") << a38 << 38 << 38
                                            << QStringLiteral("🏭") << a38 + QStringLiteral("🏭");
        // After 39 units the emoji would pass 40 by one unit, so nothing is inserted.
        QTest::newRow("insert, emoji past the limit")
            << QByteArray("insertText") << a39 << 39 << 39 << QStringLiteral("🏭") << a39;
        // Replacing unit 38, the last 'a', gives 38 + 'b' = 39; the emoji would cross the limit,
        // so it is dropped.
        QTest::newRow("replace, emoji cut at the limit")
            << QByteArray("replaceText") << a39 << 38 << 39 << QStringLiteral("b🏭") << a38 + u'b';
    }

    // Assistive technology sets texts whole, through the accessibility
    // interface rather than by typing: the limit holds, and no emoji is cut in
    // half (the half would be stored as "?").
    void accessibleEditsKeepTheLimit()
    {
        QFETCH(QByteArray, how);
        QFETCH(QString, before);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, text);
        QFETCH(QString, saved);
        LoadedForm l;
        // The box is filled by typing first, so the accessible edit starts from before.
        l.retype("txtNome", before);
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(l.txt("txtNome"));
        // The line edit must offer an editable text interface; setText on the Value and the two
        // edits all go through accessibility.
        QVERIFY(accessible && accessible->editableTextInterface());
        if (how == "setText")
            accessible->setText(QAccessible::Value, text);
        else if (how == "insertText")
            accessible->editableTextInterface()->insertText(from, text);
        else
            accessible->editableTextInterface()->replaceText(from, to, text);
        QCOMPARE(l.txt("txtNome")->text(), saved);
        l.click("cmdSair");
        // What the box shows is what is stored.
        QCOMPARE(l.f.company().value(1), QVariant(saved));
    }

    // Typed in the middle of a full box, an emoji is refused there as well.
    void emojiInAFullBoxIsRefused()
    {
        LoadedForm l;
        // 39 digits, one place short of the limit.
        const QString full = QStringLiteral("0123456789").repeated(4).left(39);
        l.retype("txtNome", full);
        // With the caret at 10, the emoji needs two places and is refused, and the 'x' takes the
        // last place at position 10.
        l.txt("txtNome")->setCursorPosition(10);
        type(l.txt("txtNome"), QStringLiteral("🏭x"));
        QCOMPARE(l.txt("txtNome")->text(), full.left(10) + u'x' + full.mid(10));
        l.click("cmdSair");
        QCOMPARE(l.f.company().value(1), QVariant(full.left(10) + u'x' + full.mid(10)));
    }

    void writeFailureKeepsTheWindowOpen_data()
    {
        QTest::addColumn<QByteArray>("buttonName");
        QTest::newRow("Salvar e Voltar") << QByteArray("cmdSair");
        QTest::newRow("Questionário") << QByteArray("cmdMenu");
    }

    // The company record vanished after the form opened: the refusal is
    // shown, nothing is written elsewhere, and the window stays as it was.
    void writeFailureKeepsTheWindowOpen()
    {
        QFETCH(QByteArray, buttonName);
        LoadedForm l;
        // The company row is deleted after the form has loaded, so the save finds no row to write.
        l.f.exec("DELETE FROM Parametro");
        type(l.txt("txtNome"), QStringLiteral("Acme"));
        testing::MessageBoxAnswerer message;
        l.click(buttonName.constData());
        // Both save buttons report the failure in a critical box titled Erro, keep the window and
        // the typed name, and leave the flag at 0.
        QVERIFY(message.shown);
        QCOMPARE(message.icon, QMessageBox::Critical);
        QCOMPARE(message.title, QStringLiteral("Erro"));
        QVERIFY(l.form->isVisible());
        QCOMPARE(l.txt("txtNome")->text(), QStringLiteral("Acme"));
        QCOMPARE(l.state.OpcaoCadastro, qint16{0});
        // No new row is made in place of the deleted one.
        QVERIFY(l.f.company().isEmpty());
    }

    void unusableRecordShowsNoWindow_data()
    {
        QTest::addColumn<bool>("withDatabase");
        QTest::newRow("no database") << false;
        QTest::newRow("no company record") << true;
    }

    void unusableRecordShowsNoWindow()
    {
        QFETCH(bool, withDatabase);
        AssessmentFixture f;
        f.exec("DELETE FROM Parametro");
        // With no database, or with no company row, showCompanyForm shows a critical message and
        // never the form.
        app::ProgramState state{QFile::encodeName(f.folder()),
                                withDatabase ? f.database() : nullptr, 0};
        testing::MessageBoxAnswerer message;
        // Records the object names of the windows shown during the call.
        const testing::WindowsShown shown;
        app::showCompanyForm(nullptr, state);
        QVERIFY(message.shown);
        QCOMPARE(message.icon, QMessageBox::Critical);
        QVERIFY(!shown.names.contains(QStringLiteral("frmCadastro")));
        QCOMPARE(state.OpcaoCadastro, qint16{0});
    }

    void supportWindowShowsItsTexts()
    {
        app::frmInformacoes window;
        QCOMPARE(window.windowTitle(), QStringLiteral("General Information"));
        QCOMPARE(window.size(), QSize(568, 336));
        auto *frame2 = window.findChild<QGroupBox *>(QStringLiteral("Frame2"));
        // The title's trailing space is part of the text.
        QCOMPARE(frame2->title(), QStringLiteral("Suporte: "));
        QVERIFY(frame2->font().bold());
        QCOMPARE(frame2->findChildren<QLabel *>().size(), 3);
        auto *frame1 = window.findChild<QGroupBox *>(QStringLiteral("Frame1"));
        QVERIFY(frame1->title().isEmpty());
        auto *label1 = frame1->findChild<QLabel *>(QStringLiteral("Label1"));
        QCOMPARE(label1->text(),
                 QStringLiteral("Conteúdo Técnico do sofware baseado integralmente nas NRs - "
                                "Normas Regulamentadoras da Portaria 3214/78 do M.T.E. "
                                "(Ministério do Trabalho e Emprego)"));
        QVERIFY(label1->font().bold());
        // The label's text color is navy, RGB 0, 0, 128.
        QCOMPARE(label1->palette().color(QPalette::WindowText), QColor(0, 0, 128));
        QCOMPARE(button(window, "cmdVOLTAR")->text(), QStringLiteral("&Voltar"));
        // Voltar holds the focus when the window opens.
        QCOMPARE(window.focusWidget(), button(window, "cmdVOLTAR"));
    }

    void supportWindowIsLeftByVoltarOrCloseBox_data()
    {
        QTest::addColumn<bool>("byVoltar");
        QTest::newRow("cmdVOLTAR") << true;
        QTest::newRow("close box") << false;
    }

    void supportWindowIsLeftByVoltarOrCloseBox()
    {
        QFETCH(bool, byVoltar);
        testing::SeenWindow seen;
        // Records how the window was shown, then leaves it by Voltar or by the close box.
        testing::ModalWatcher leave([&](QWidget *window) {
            seen = testing::seeWindow(window);
            if (byVoltar)
                QTest::mouseClick(button(*window, "cmdVOLTAR"), Qt::LeftButton);
            else
                window->close();
        });
        app::showSupportWindow(nullptr);
        QCOMPARE(seen.name, QStringLiteral("frmInformacoes"));
        // Either way, the window is shown modally and then unloaded.
        QVERIFY(seen.shownModallyThenUnloaded());
    }
};

// QTEST_MAIN builds the QApplication the widgets need, then runs the slots.
QTEST_MAIN(CompanyTest)
#include "tst_company.moc"
