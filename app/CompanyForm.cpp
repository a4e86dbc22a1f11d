#include "app/CompanyForm.h"

#include "app/ProgramState.h"
#include "store/AnswerWalks.h"
#include "store/Database.h"
#include "store/TableCursor.h"
#include "ui/MessageBox.h"
#include "ui/Twips.h"

#include <QDate>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

namespace app {

namespace {

// Layout in twips.
constexpr int kClientWidth = 7770;
constexpr int kClientHeight = 3705;
constexpr int kLabelLeft = 120;
constexpr int kLabelWidth = 990;
constexpr int kBoxLeft = 1200;
constexpr int kRowHeight = 360;
constexpr int kButtonWidth = 2250;
constexpr int kButtonHeight = 780;

QString today()
{
    return QLocale().toString(QDate::currentDate(), QLocale::ShortFormat);
}

// The text the date box keeps when saving: `text` itself when it is a date in
// the short date form, otherwise today's date.
QString validDateText(const QString &text)
{
    if (QLocale().toDate(text, QLocale::ShortFormat).isValid())
        return text;
    return today();
}

// The text of a company field; Null reads as the empty text.
store::Result<QString> fieldText(const store::TableCursor &cursor, QStringView field)
{
    auto value = cursor.Field(field);
    if (!value)
        return value.error();
    return value->isNull() ? QString() : value->toString();
}

// Leading and trailing space characters removed; other blanks are kept.
QString withoutSpaces(const QString &text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first) == u' ')
        ++first;
    while (last > first && text.at(last - 1) == u' ')
        --last;
    return text.sliced(first, last - first);
}

// The position of the first half of a character whose other half is missing,
// or -1.
qsizetype brokenPairAt(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && (i + 1 == text.size() || !text.at(i + 1).isLowSurrogate()))
            return i;
        if (c.isLowSurrogate() && (i == 0 || !text.at(i - 1).isHighSurrogate()))
            return i;
    }
    return -1;
}

// The box cuts a text at its length limit even inside a character of two
// halves (an emoji as the last character); the lone half would be stored as
// "?". Such a half is dropped as soon as it appears.
void dropBrokenPairs(QLineEdit *box)
{
    QObject::connect(box, &QLineEdit::textEdited, box, [box](QString text) {
        qsizetype at = brokenPairAt(text);
        if (at < 0)
            return;
        int cursor = box->cursorPosition();
        for (; at >= 0; at = brokenPairAt(text)) {
            text.remove(at, 1);
            if (at < cursor)
                --cursor;
        }
        box->setText(text);
        box->setCursorPosition(cursor);
    });
}

// Where a caption or a box of the given row lies within the frame.
QRect rowRect(int left, int width, int row)
{
    return ui::twipsRect(left, 390 + 630 * row, width, kRowHeight);
}

QLineEdit *textBox(QWidget *parent, const QString &name, int maxLength, int row, int width)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setMaxLength(maxLength);
    dropBrokenPairs(box);
    box->setFont(ui::msSansSerif(9.75));
    box->setGeometry(rowRect(kBoxLeft, width, row));
    return box;
}

void caption(QWidget *parent, const QString &name, const QString &text, int row)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setFont(ui::msSansSerif(9.75, true));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setGeometry(rowRect(kLabelLeft, kLabelWidth, row));
}

QPushButton *commandButton(QWidget *parent, const QString &name, const QString &text,
                           const QString &icon)
{
    auto *button = new QPushButton(QIcon(icon), text, parent);
    button->setObjectName(name);
    button->setFont(ui::msSansSerif(8.25, true));
    button->setIconSize(QSize(24, 24));
    // Return in a text box must not press a button: "Limpar dados" would
    // clear every answer without a word.
    button->setAutoDefault(false);
    return button;
}

} // namespace

frmCadastro::frmCadastro(ProgramState &state, QWidget *parent) : ui::Dialog(parent), state_(state)
{
    setObjectName(QStringLiteral("frmCadastro"));
    setWindowTitle(QStringLiteral("Cadastro"));
    buildWindow();
}

frmCadastro::~frmCadastro() = default;

void frmCadastro::buildWindow()
{
    setFixedSize(ui::px(kClientWidth), ui::px(kClientHeight));

    auto *frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    frame->setGeometry(ui::twipsRect(120, 90, 7530, 2430));

    caption(frame, QStringLiteral("Label1"), QStringLiteral("Data:"), 0);
    txtData_ = textBox(frame, QStringLiteral("txtData"), 10, 0, 1440);
    caption(frame, QStringLiteral("Label2"), QStringLiteral("Empresa:"), 1);
    txtNome_ = textBox(frame, QStringLiteral("txtNome"), 40, 1, 4260);
    caption(frame, QStringLiteral("Label3"), QStringLiteral("Ramo:"), 2);
    txtRamo_ = textBox(frame, QStringLiteral("txtRamo"), 30, 2, 3300);

    auto *cmdLimpar =
        commandButton(frame, QStringLiteral("cmdLimpar"), QStringLiteral("&Limpar dados"),
                      QStringLiteral(":/icons/clear.svg"));
    cmdLimpar->setGeometry(ui::twipsRect(5610, 825, 1770, kButtonHeight));

    auto *cmdSair =
        commandButton(this, QStringLiteral("cmdSair"), QStringLiteral("&Salvar e Voltar"),
                      QStringLiteral(":/icons/save.svg"));
    cmdSair->setGeometry(ui::twipsRect(120, 2715, kButtonWidth, kButtonHeight));
    auto *cmdMenu = commandButton(this, QStringLiteral("cmdMenu"), QStringLiteral("&Questionário"),
                                  QStringLiteral(":/icons/questionnaire.svg"));
    cmdMenu->setGeometry(
        ui::twipsRect(kClientWidth - 120 - kButtonWidth, 2715, kButtonWidth, kButtonHeight));

    setTabOrder(txtNome_, txtRamo_);
    setTabOrder(txtRamo_, txtData_);
    setTabOrder(txtData_, cmdLimpar);
    setTabOrder(cmdLimpar, cmdSair);
    setTabOrder(cmdSair, cmdMenu);
    txtNome_->setFocus();

    connect(cmdLimpar, &QPushButton::clicked, this, &frmCadastro::cmdLimpar_Click);
    connect(cmdSair, &QPushButton::clicked, this, &frmCadastro::cmdSair_Click);
    connect(cmdMenu, &QPushButton::clicked, this, &frmCadastro::cmdMenu_Click);
}

bool frmCadastro::Form_Load()
{
    if (!state_.BancoDados) {
        ui::showDatabaseUnavailable(this);
        return false;
    }
    auto opened = state_.BancoDados->OpenRecordset(u"Parametro");
    if (!opened) {
        ui::showStoreError(this, opened.error());
        return false;
    }
    companyCursor_ = std::move(opened).value();
    if (store::Status indexed = companyCursor_->SetIndex(u"PrimaryKey"); !indexed) {
        ui::showStoreError(this, indexed.error());
        return false;
    }

    txtData_->setText(today());
    auto nome = fieldText(*companyCursor_, u"nome");
    if (!nome) {
        ui::showStoreError(this, nome.error());
        return false;
    }
    txtNome_->setText(*nome);
    auto ramo = fieldText(*companyCursor_, u"Ramo");
    if (!ramo) {
        ui::showStoreError(this, ramo.error());
        return false;
    }
    txtRamo_->setText(*ramo);
    return true;
}

bool frmCadastro::saveRecord()
{
    txtData_->setText(validDateText(txtData_->text()));

    // A text, even an empty one, is stored as a text: only Null is Null.
    store::Status status = companyCursor_->Edit();
    if (status)
        status = companyCursor_->SetField(u"Data", QVariant(txtData_->text()));
    if (status)
        status = companyCursor_->SetField(u"nome", QVariant(txtNome_->text()));
    if (status)
        status = companyCursor_->SetField(u"Ramo", QVariant(txtRamo_->text()));
    if (status)
        status = companyCursor_->Update();
    if (!status) {
        // The boxes keep what the user typed; the window stays open.
        ui::showStoreError(this, status.error());
        return false;
    }
    return true;
}

void frmCadastro::cmdSair_Click()
{
    if (!saveRecord())
        return;
    // The record is stored even with a blank name; the window stays open so
    // that the name can be filled in and saved again.
    if (withoutSpaces(txtNome_->text()).isEmpty()) {
        ui::showError(this, QStringLiteral("Missing information"),
                      QStringLiteral("Lack to populate the Name, please check."));
        return;
    }
    accept();
}

void frmCadastro::cmdMenu_Click()
{
    if (!saveRecord())
        return;
    state_.OpcaoCadastro = 1;
    accept();
}

void frmCadastro::cmdLimpar_Click()
{
    txtNome_->clear();
    txtRamo_->clear();

    auto opened = store::openAnswers(*state_.BancoDados);
    if (!opened) {
        ui::showStoreError(this, opened.error());
        return;
    }
    answersCursor_ = std::move(opened).value();
    if (store::Status cleared = store::clearAll(*answersCursor_); !cleared)
        ui::showStoreError(this, cleared.error());
}

void showCompanyForm(QWidget *parent, ProgramState &state)
{
    frmCadastro form(state, parent);
    if (form.Form_Load())
        form.exec();
}

} // namespace app
