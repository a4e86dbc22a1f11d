#include "FloorWindows.h"

#include "FloorStore.h"
#include "catalogue/HazardCatalogue.h"
#include "catalogue/Identifiers.h"
#include "catalogue/LaudoTerms.h"
#include "grading/GradeBands.h"
#include "questionnaires/QuestionnaireData.h"
#include "report/Report.h"
#include "report/ReportPicture.h"
#include "results/BoxColours.h"
#include "support/RecordingPage.h"
#include "ui/Twips.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDialogButtonBox>
#include <QFile>
#include <QFontMetricsF>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QSvgRenderer>
#include <QSvgWidget>
#include <QTabWidget>
#include <QTextDocument>
#include <QToolButton>

#include <algorithm>
#include <map>
#include <tuple>

namespace floors {

namespace {

const QColor kNavy(0, 0, 128);
const QColor kRed(255, 0, 0);

void setColour(QWidget *widget, QPalette::ColorRole role, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(role, colour);
    widget->setPalette(palette);
}

QGroupBox *classFrame(QWidget *parent, int firstHazard, const QRect &geometry)
{
    auto *frame = new QGroupBox(
        QString::fromUtf8(catalogue::classCaption(catalogue::hazard(firstHazard).hazardClass)),
        parent);
    frame->setGeometry(geometry);
    frame->setFont(ui::msSansSerif(12, true));
    setColour(frame, QPalette::WindowText, kNavy);
    return frame;
}

QPushButton *iconButton(QWidget *parent, const QString &text, const QString &icon)
{
    auto *button = new QPushButton(QIcon(icon), text, parent);
    button->setFont(ui::msSansSerif(8.25, true));
    button->setIconSize(QSize(24, 24));
    return button;
}

} // namespace

// ------------------------------------------------------------------ company

CompanyDialog::CompanyDialog(floor_store::Connection &store, QWidget *parent)
    : QDialog(parent), store_(store)
{
    setWindowTitle(QStringLiteral("Cadastro"));
    setFixedSize(ui::px(7770), ui::px(3705));
    auto *frame = new QGroupBox(this);
    frame->setGeometry(ui::twipsRect(120, 90, 7530, 2430));
    struct Row {
        QLineEdit *&box;
        const char *caption;
        int width;
    };
    int row = 0;
    for (Row r :
         {Row{date_, "Data:", 1440}, Row{name_, "Empresa:", 4260}, Row{branch_, "Ramo:", 3300}}) {
        r.box = new QLineEdit(frame);
        r.box->setFont(ui::msSansSerif(9.75));
        r.box->setGeometry(ui::twipsRect(1200, 390 + 630 * row, r.width, 360));
        auto *label = new QLabel(QString::fromUtf8(r.caption), frame);
        label->setFont(ui::msSansSerif(9.75, true));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setGeometry(ui::twipsRect(120, 390 + 630 * row, 990, 360));
        label->setBuddy(r.box);
        ++row;
    }
    iconButton(frame, QStringLiteral("&Limpar dados"), QStringLiteral(":/icons/clear.svg"))
        ->setGeometry(ui::twipsRect(5610, 825, 1770, 780));
    iconButton(this, QStringLiteral("&Salvar e Voltar"), QStringLiteral(":/icons/save.svg"))
        ->setGeometry(ui::twipsRect(120, 2715, 2250, 780));
    iconButton(this, QStringLiteral("&Questionário"), QStringLiteral(":/icons/questionnaire.svg"))
        ->setGeometry(ui::twipsRect(7770 - 120 - 2250, 2715, 2250, 780));
}

void CompanyDialog::load()
{
    date_->setText(QLocale().toString(QDate::currentDate(), QLocale::ShortFormat));
    const floor_store::Connection::Company company = store_.readCompany();
    name_->setText(QString::fromStdString(company.name));
    branch_->setText(QString::fromStdString(company.branch));
}

void CompanyDialog::setCompany(const QString &name, const QString &branch)
{
    name_->setText(name);
    branch_->setText(branch);
}

void CompanyDialog::save()
{
    store_.writeCompany(date_->text().toStdString(),
                        {name_->text().toStdString(), branch_->text().toStdString()});
}

// ---------------------------------------------------------------- screening

ScreeningDialog::ScreeningDialog(floor_store::Connection &store, bool resets, QWidget *parent)
    : QDialog(parent), store_(store), resets_(resets)
{
    setWindowTitle(QStringLiteral("Questionário"));
    setFixedSize(ui::px(15840), ui::px(8460));
    const QColor text = QApplication::palette().color(QPalette::ButtonText);
    struct Part {
        int first, last, top, height;
    };
    for (Part part : {Part{1, 10, 120, 4230}, Part{11, 15, 4470, 2355}}) {
        QGroupBox *frame =
            classFrame(this, part.first, ui::twipsRect(120, part.top, 15600, part.height));
        for (int n = part.first; n <= part.last; ++n) {
            const catalogue::Hazard &h = catalogue::hazard(n);
            const int top = 330 + 375 * (n - part.first);
            const auto i = static_cast<size_t>(n - 1);
            QLabel *label = new QLabel(QString::fromUtf8(h.question), frame);
            label->setFont(ui::verdana(8.25, true));
            label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            label->setGeometry(ui::twipsRect(120, top, 12420, 300));
            setColour(label, QPalette::WindowText, text);
            labels_[i] = label;

            auto *options = new QFrame(frame);
            options->setGeometry(ui::twipsRect(12660, top - 30, 1920, 360));
            sim_[i] = new QRadioButton(QStringLiteral("Sim"), options);
            nao_[i] = new QRadioButton(QStringLiteral("Não"), options);
            sim_[i]->setGeometry(ui::twipsRect(60, 30, 900, 300));
            nao_[i]->setGeometry(ui::twipsRect(990, 30, 900, 300));
            for (QRadioButton *option : {sim_[i], nao_[i]})
                option->setFont(ui::verdana(9));
            connect(sim_[i], &QRadioButton::clicked, this,
                    [label] { setColour(label, QPalette::WindowText, kRed); });
            connect(nao_[i], &QRadioButton::clicked, this, [this, n] { chooseNao(n); });

            if (h.hasHelp) {
                auto *help =
                    new QPushButton(QIcon(QStringLiteral(":/icons/help.svg")), QString(), frame);
                help->setGeometry(ui::twipsRect(14700, top + 15, 315, 240));
                help->setIconSize(QSize(14, 14));
                help->setFlat(true);
                help->setToolTip(QStringLiteral("Dúvida"));
            }
        }
    }
    QPushButton *save =
        iconButton(this, QStringLiteral("&Salvar e Sair"), QStringLiteral(":/icons/save.svg"));
    save->setGeometry(ui::twipsRect(120, 7020, 2700, 885));
    QPushButton *analysis = iconButton(this, QStringLiteral("&Análise dos Riscos"),
                                       QStringLiteral(":/icons/analysis.svg"));
    analysis->setGeometry(ui::twipsRect(12720, 7020, 3000, 885));
    analysis->setVisible(false);
}

void ScreeningDialog::load()
{
    if (resets_)
        store_.begin();
    for (const auto &[key, value] : store_.readRange(1, catalogue::kHazardCount)) {
        const auto i = static_cast<size_t>(key - 1);
        if (value == 1)
            sim_[i]->click();
        else if (value == 2)
            nao_[i]->click();
    }
    if (resets_)
        store_.commit();
}

void ScreeningDialog::answer(int hazard, bool sim)
{
    const auto i = static_cast<size_t>(hazard - 1);
    (sim ? sim_[i] : nao_[i])->click();
}

void ScreeningDialog::saveAnswers()
{
    store_.begin();
    for (int hazard = 1; hazard <= catalogue::kHazardCount; ++hazard) {
        const auto i = static_cast<size_t>(hazard - 1);
        store_.writeValue(hazard, sim_[i]->isChecked() ? 1 : nao_[i]->isChecked() ? 2 : 0);
    }
    store_.commit();
}

void ScreeningDialog::chooseNao(int hazard)
{
    setColour(labels_[static_cast<size_t>(hazard - 1)], QPalette::WindowText,
              QApplication::palette().color(QPalette::ButtonText));
    if (!resets_)
        return;
    const catalogue::Hazard &h = catalogue::hazard(hazard);
    for (int key = h.baseKey; key < h.baseKey + h.rowCount; ++key)
        store_.writeValue(key, 0);
}

// ------------------------------------------------------------ questionnaire

QuestionnaireDialog::QuestionnaireDialog(floor_store::Connection &store, int hazard,
                                         QWidget *parent)
    : QDialog(parent), store_(store), baseKey_(catalogue::hazard(hazard).baseKey)
{
    const questionnaires::Questionnaire &form = questionnaires::questionnaire(hazard);
    setWindowTitle(QString::fromUtf8(form.title));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(12);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The caption alone is navy: the questions and options inside keep the
    // window's text colour.
    auto *frame = new QGroupBox(QString::fromUtf8(form.frameCaption), this);
    frame->setFont(ui::msSansSerif(12, true));
    setColour(frame, QPalette::WindowText, kNavy);
    const QColor windowText = QApplication::palette().color(QPalette::WindowText);
    auto *grid = new QGridLayout(frame);
    grid->setHorizontalSpacing(14);
    grid->setVerticalSpacing(10);
    grid->setContentsMargins(12, 10, 12, 12);

    auto pictures = [&form](QWidget *owner) {
        auto *column = new QWidget(owner);
        auto *stack = new QVBoxLayout(column);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(10);
        for (const char *path : form.pictures) {
            auto *picture = new QSvgWidget(QString::fromUtf8(path), column);
            picture->setFixedSize(112, 140);
            stack->addWidget(picture);
        }
        return column;
    };
    auto footnote = [](const char *text, QWidget *owner) {
        auto *label = new QLabel(QString::fromUtf8(text), owner);
        label->setFont(ui::verdana(8.25, true));
        label->setWordWrap(true);
        setColour(label, QPalette::WindowText, kNavy);
        return label;
    };

    const bool pictureLeft = form.picturePlace == questionnaires::PicturePlace::InsideFrameLeft;
    const int column = pictureLeft ? 1 : 0;
    std::vector<QLabel *> labels;
    std::vector<QGroupBox *> optionFrames;
    std::vector<std::array<QRadioButton *, 3>> buttons;
    for (const questionnaires::Question &question : form.questions) {
        auto *label = new QLabel(QString::fromUtf8(question.text), frame);
        label->setFont(ui::verdana(9, true));
        label->setWordWrap(true);
        label->setFixedWidth(460);
        setColour(label, QPalette::WindowText, windowText);
        auto *options = new QGroupBox(frame);
        options->setFont(ui::verdana(9));
        setColour(options, QPalette::WindowText, windowText);
        auto *line = new QHBoxLayout(options);
        line->setContentsMargins(10, 4, 10, 4);
        line->setSpacing(12);
        Row row;
        std::array<QRadioButton *, 3> three{};
        three[0] = new QRadioButton(QStringLiteral("Sim"), options);
        three[1] = new QRadioButton(QStringLiteral("Não"), options);
        row.scored = {{three[0], question.simScore}, {three[1], question.naoScore}};
        if (question.third.caption != nullptr) {
            three[2] = new QRadioButton(QString::fromUtf8(question.third.caption), options);
            row.scored.emplace_back(three[2], question.third.score);
        }
        for (QRadioButton *button : three) {
            if (button != nullptr) {
                button->setFont(ui::verdana(9));
                line->addWidget(button);
            }
        }
        line->addStretch();
        row.first = three[0];
        rows_.push_back(row);
        labels.push_back(label);
        optionFrames.push_back(options);
        buttons.push_back(three);
    }
    std::array<int, 3> widths{};
    for (const auto &three : buttons) {
        for (size_t i = 0; i < 3; ++i) {
            if (three[i] != nullptr)
                widths[i] = std::max(widths[i], three[i]->sizeHint().width());
        }
    }
    int optionWidth = 0;
    for (size_t q = 0; q < buttons.size(); ++q) {
        for (size_t i = 0; i < 3; ++i) {
            if (buttons[q][i] != nullptr)
                buttons[q][i]->setFixedWidth(widths[i]);
        }
        optionWidth = std::max(optionWidth, optionFrames[q]->sizeHint().width());
    }
    const int n = static_cast<int>(labels.size());
    for (int q = 0; q < n; ++q) {
        optionFrames[static_cast<size_t>(q)]->setFixedWidth(optionWidth);
        grid->addWidget(labels[static_cast<size_t>(q)], q, column, Qt::AlignVCenter);
        grid->addWidget(optionFrames[static_cast<size_t>(q)], q, column + 1, Qt::AlignVCenter);
    }
    int nextRow = n;
    const bool notesInside = form.footnotePlace == questionnaires::FootnotePlace::InsideFrame;
    if (notesInside && !form.footnotes.empty()) {
        grid->setRowMinimumHeight(nextRow++, 8);
        for (const questionnaires::Footnote &note : form.footnotes) {
            QLabel *label = footnote(note.text, frame);
            label->setFixedWidth(460 + 14 + optionWidth);
            grid->addWidget(label, nextRow++, column, 1, 2);
        }
    }
    grid->setRowStretch(nextRow, 1);
    if (pictureLeft)
        grid->addWidget(pictures(frame), 0, 0, nextRow + 1, 1, Qt::AlignTop);

    auto *top = new QHBoxLayout;
    top->setSpacing(12);
    top->addWidget(frame, 0, Qt::AlignTop);
    if (!pictureLeft)
        top->addWidget(pictures(this), 0, Qt::AlignTop);
    layout->addLayout(top);

    exit_ =
        new QPushButton(QIcon(QStringLiteral(":/icons/exit.svg")), QStringLiteral("&Sair"), this);
    exit_->setIconSize(QSize(24, 24));
    exit_->setMinimumSize(96, 36);
    connect(exit_, &QPushButton::clicked, this, [this] {
        storeChoices();
        accept();
    });
    auto *bottom = new QHBoxLayout;
    bottom->setSpacing(14);
    bottom->addWidget(exit_, 0, Qt::AlignTop);
    if (!notesInside) {
        const int width = top->sizeHint().width() - exit_->sizeHint().width() - 14;
        auto *notes = new QVBoxLayout;
        for (const questionnaires::Footnote &note : form.footnotes) {
            QLabel *label = footnote(note.text, this);
            label->setFixedWidth(width);
            notes->addWidget(label);
        }
        bottom->addLayout(notes);
    }
    bottom->addStretch();
    layout->addLayout(bottom);

    if (form.dependentQuestion.dependent != 0) {
        const auto controller = static_cast<size_t>(form.dependentQuestion.controller - 1);
        const auto dependent = static_cast<size_t>(form.dependentQuestion.dependent - 1);
        QWidget *label = labels[dependent];
        QWidget *options = optionFrames[dependent];
        for (QWidget *w : {label, options}) {
            QSizePolicy policy = w->sizePolicy();
            policy.setRetainSizeWhenHidden(true);
            w->setSizePolicy(policy);
            w->setVisible(false);
        }
        connect(buttons[controller][0], &QRadioButton::clicked, this, [label, options] {
            label->setVisible(true);
            options->setVisible(true);
        });
        connect(buttons[controller][1], &QRadioButton::clicked, this, [label, options] {
            label->setVisible(false);
            options->setVisible(false);
        });
    }
}

void QuestionnaireDialog::answerAll()
{
    for (const Row &row : rows_)
        row.first->click();
}

void QuestionnaireDialog::storeChoices()
{
    for (size_t q = 0; q < rows_.size(); ++q) {
        for (const auto &[button, score] : rows_[q].scored) {
            if (button->isChecked())
                store_.writeValue(baseKey_ + static_cast<int>(q), score);
        }
    }
}

// ------------------------------------------------------------------ results

ResultsDialog::ResultsDialog(floor_store::Connection &store, QWidget *parent)
    : QDialog(parent), store_(store)
{
    setWindowTitle(QStringLiteral("Resultados"));
    setFixedSize(ui::px(14760), ui::px(9405));
    setAutoFillBackground(true);
    setColour(this, QPalette::Window,
              QApplication::palette().color(QPalette::Inactive, QPalette::Window).darker(108));

    auto toolButton = [this](const QString &text, const QString &icon, const QRect &geometry) {
        auto *button = new QToolButton(this);
        button->setText(text);
        button->setIcon(QIcon(icon));
        button->setIconSize(QSize(32, 32));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setFont(ui::msSansSerif(8.25));
        button->setGeometry(geometry);
        return button;
    };
    toolButton(QStringLiteral("&Imprimir"), QStringLiteral(":/icons/print.svg"),
               ui::twipsRect(12675, 7350, 1560, 885))
        ->setFocus();
    constexpr int kLeft[15] = {1125, 1350, 600,  525,  825,  1275, 750, 825,
                               525,  225,  1800, 1650, 1575, 1275, 2475};
    const QColor text = QApplication::palette().color(QPalette::ButtonText);
    const QColor button = QApplication::palette().color(QPalette::Button);
    struct Part {
        int first, last, top, height, right;
    };
    for (Part part : {Part{1, 10, 300, 4290, 12555}, Part{11, 15, 4950, 2340, 12600}}) {
        QGroupBox *frame =
            classFrame(this, part.first, ui::twipsRect(450, part.top, 13815, part.height));
        for (int n = part.first; n <= part.last; ++n) {
            const auto i = static_cast<size_t>(n - 1);
            const int row = n - part.first;
            auto *question = new QLabel(QString::fromUtf8(catalogue::hazard(n).question), frame);
            question->setFont(ui::verdana(8.25, true));
            question->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            setColour(question, QPalette::WindowText, text);
            question->setGeometry(ui::twipsRect(kLeft[i], 450 + 375 * row, part.right - kLeft[i],
                                                (n == 9 || n == 10) ? 315 : 240));
            auto *box = new QLabel(frame);
            box->setFont(ui::msSansSerif(9.75, true));
            box->setAlignment(Qt::AlignCenter);
            box->setFrameStyle(QFrame::Box | QFrame::Plain);
            box->setAutoFillBackground(true);
            setColour(box, QPalette::Window, button);
            box->setGeometry(ui::twipsRect(12750, 375 * (row + 1), 690, 315));
            boxes_[i] = box;
        }
    }
    toolButton(QStringLiteral("&Salvar e Sair"), QStringLiteral(":/icons/save.svg"),
               ui::twipsRect(450, 7350, 1185, 885));
    struct Hidden {
        const char *file;
        int left;
    };
    for (Hidden hidden : {Hidden{report::kInsalubridadeTablePicture, 2325},
                          Hidden{report::kPericulosidadePicture, 3750}}) {
        auto *picture = new QSvgWidget(QString::fromLatin1(hidden.file), this);
        picture->setGeometry(ui::twipsRect(hidden.left, 7350, 1215, 915));
        picture->setVisible(false);
    }
    toolButton(QStringLiteral("&Visualizar"), QStringLiteral(":/icons/preview.svg"),
               ui::twipsRect(2325, 7350, 1560, 885));
    toolButton(QStringLiteral("Salvar em &PDF"), QStringLiteral(":/icons/pdf.svg"),
               ui::twipsRect(4050, 7350, 1560, 885));
    QToolButton *signedPdf = toolButton(QStringLiteral("Salvar PDF &assinado"),
                                        QStringLiteral(":/icons/pdf-signed.svg"), {});
    signedPdf->setGeometry(
        QRect(ui::twipsRect(4050, 8325, 1560, 885).topLeft(),
              QSize(std::max(ui::px(1560), signedPdf->sizeHint().width()), ui::px(885))));
    auto *label = new QLabel(QStringLiteral("Impressora:"), this);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setGeometry(ui::twipsRect(6525, 7470, 1155, 255));
    printers_ = new QComboBox(this);
    printers_->setEditable(true);
    printers_->setInsertPolicy(QComboBox::NoInsert);
    printers_->setGeometry(ui::twipsRect(7725, 7425, 4545, 330));
}

void ResultsDialog::load()
{
    printers_->addItems(QPrinterInfo::availablePrinterNames());
    printers_->setEditText(QPrinterInfo::defaultPrinterName());
    std::map<int, int> scores;
    for (const auto &[key, value] : store_.readRange(1, 1 << 15))
        scores.emplace(key, value);
    for (const catalogue::Hazard &h : catalogue::hazards()) {
        int grade = 0;
        for (int key = h.baseKey; key < h.baseKey + h.rowCount; ++key)
            grade = std::max(grade, scores[key]);
        QLabel *box = boxes_[static_cast<size_t>(h.number - 1)];
        box->setText(QString::number(grade));
        if (const std::optional<grading::Band> band = grading::bandOf(grade)) {
            const std::uint32_t colour = results::boxColour(*band);
            setColour(box, QPalette::Window,
                      QColor(static_cast<int>(colour & 0xff),
                             static_cast<int>((colour >> 8) & 0xff),
                             static_cast<int>((colour >> 16) & 0xff)));
        }
    }
}

// -------------------------------------------------------------------- laudo

LaudoDialog::LaudoDialog(floor_store::Connection &store, QWidget *parent)
    : QDialog(parent), store_(store)
{
    setWindowTitle(QStringLiteral("Dados do laudo"));
    auto *layout = new QVBoxLayout(this);
    auto *tabs = new QTabWidget(this);
    layout->addWidget(tabs);
    auto row = [](QWidget *page, QFormLayout *form, const char *caption, QWidget *box) {
        auto *label = new QLabel(QString::fromUtf8(caption), page);
        label->setBuddy(box);
        form->addRow(label, box);
    };
    auto lines = [](QWidget *page) {
        auto *box = new QPlainTextEdit(page);
        // Four whole lines, inside the frame and the text's margin.
        box->setFixedHeight(
            box->fontMetrics().lineSpacing() * 4 +
            2 * (box->frameWidth() + static_cast<int>(box->document()->documentMargin())));
        return box;
    };
    auto ufs = [](QWidget *page) {
        auto *box = new QComboBox(page);
        box->addItem(QString());
        for (const catalogue::Uf &uf : catalogue::ufs())
            box->addItem(QString::fromUtf8(uf.code) + QStringLiteral(" - ") +
                         QString::fromUtf8(uf.name));
        return box;
    };

    auto *company = new QWidget(tabs);
    auto *companyForm = new QFormLayout(company);
    for (const char *caption :
         {"C&NPJ:", "&Logradouro:", "Nú&mero:", "Com&plemento:", "&Bairro:", "Municíp&io:"})
        row(company, companyForm, caption, new QLineEdit(company));
    row(company, companyForm, "&UF:", ufs(company));
    row(company, companyForm, "C&EP:", new QLineEdit(company));
    auto *cnae = new QHBoxLayout;
    auto *cnaeBox = new QLineEdit(company);
    cnae->addWidget(cnaeBox, 1);
    cnae->addWidget(new QLabel(company), 3);
    auto *cnaeLabel = new QLabel(QStringLiteral("CN&AE principal:"), company);
    cnaeLabel->setBuddy(cnaeBox);
    companyForm->addRow(cnaeLabel, cnae);
    auto *place = new QHBoxLayout;
    auto *placeBox = new QLineEdit(company);
    place->addWidget(placeBox, 2);
    place->addWidget(new QLabel(QStringLiteral("U&F do local:"), company));
    place->addWidget(ufs(company), 1);
    auto *placeLabel = new QLabel(QStringLiteral("Local da a&valiação:"), company);
    placeLabel->setBuddy(placeBox);
    companyForm->addRow(placeLabel, place);
    tabs->addTab(company, QStringLiteral("Empresa"));

    auto *professional = new QWidget(tabs);
    auto *professionalForm = new QFormLayout(professional);
    row(professional, professionalForm, "&Nome:", new QLineEdit(professional));
    auto *profession = new QComboBox(professional);
    profession->addItem(QString());
    for (const catalogue::Profession p : catalogue::professions())
        profession->addItem(QString::fromUtf8(catalogue::professionText(p)));
    row(professional, professionalForm, "&Profissão:", profession);
    for (const char *caption : {"&Registro profissional:", "&ART nº:", "CP&F (opcional):"})
        row(professional, professionalForm, caption, new QLineEdit(professional));
    tabs->addTab(professional, QStringLiteral("Responsável técnico"));

    auto *inspection = new QWidget(tabs);
    auto *inspectionColumn = new QVBoxLayout(inspection);
    auto *inspectionForm = new QFormLayout;
    auto *days = new QHBoxLayout;
    auto *firstDay = new QLineEdit(inspection);
    days->addWidget(firstDay, 1);
    days->addWidget(new QLabel(QStringLiteral("Úl&timo dia:"), inspection));
    days->addWidget(new QLineEdit(inspection), 1);
    auto *dayLabel = new QLabel(QStringLiteral("&Data da avaliação:"), inspection);
    dayLabel->setBuddy(firstDay);
    inspectionForm->addRow(dayLabel, days);
    auto *scope = new QComboBox(inspection);
    scope->addItem(QString());
    for (const catalogue::LaudoScope sc : catalogue::scopes())
        scope->addItem(QString::fromUtf8(catalogue::scopeText(sc)));
    row(inspection, inspectionForm, "Abra&ngência do laudo:", scope);
    inspectionColumn->addLayout(inspectionForm);
    auto *groupsRow = new QHBoxLayout;
    auto *groupsColumn = new QVBoxLayout;
    groupsColumn->addWidget(new QLabel(QStringLiteral("&Grupos avaliados:"), inspection));
    groupsColumn->addWidget(new QListWidget(inspection));
    auto *groupButtons = new QHBoxLayout;
    groupButtons->addWidget(new QPushButton(QStringLiteral("&Incluir grupo"), inspection));
    groupButtons->addWidget(new QPushButton(QStringLiteral("E&xcluir grupo"), inspection));
    groupsColumn->addLayout(groupButtons);
    groupsRow->addLayout(groupsColumn, 2);
    auto *group = new QWidget(inspection);
    auto *groupForm = new QFormLayout(group);
    row(group, groupForm, "Set&or:", new QLineEdit(group));
    row(group, groupForm, "&Função:", new QLineEdit(group));
    auto *workers = new QSpinBox(group);
    workers->setRange(0, 999999);
    workers->setSpecialValueText(QStringLiteral("não informado"));
    row(group, groupForm, "Nº de t&rabalhadores:", workers);
    row(group, groupForm, "&Atividades desenvolvidas:", lines(group));
    groupsRow->addWidget(group, 3);
    inspectionColumn->addLayout(groupsRow, 1);
    tabs->addTab(inspection, QStringLiteral("Avaliação"));

    auto *agents = new QWidget(tabs);
    auto *agentsRow = new QHBoxLayout(agents);
    auto *listColumn = new QVBoxLayout;
    agents_ = new QListWidget(agents);
    listColumn->addWidget(new QLabel(QStringLiteral("Agentes &encontrados:"), agents));
    listColumn->addWidget(agents_);
    agentsRow->addLayout(listColumn, 2);
    auto *entry = new QWidget(agents);
    auto *entryForm = new QFormLayout(entry);
    auto *exposedGroups = new QListWidget(entry);
    exposedGroups->setFixedHeight(exposedGroups->fontMetrics().height() * 5 +
                                  2 * exposedGroups->frameWidth());
    row(entry, entryForm, "&Grupos expostos:", exposedGroups);
    row(entry, entryForm, "Setores e funções e&xpostos:", lines(entry));
    row(entry, entryForm, "&Fontes:", lines(entry));
    auto *exposure = new QComboBox(entry);
    exposure->addItem(QString());
    for (const catalogue::Exposure e : catalogue::exposures())
        exposure->addItem(QString::fromUtf8(catalogue::exposureText(e)));
    row(entry, entryForm, "&Tipo de exposição:", exposure);
    auto *routes = new QWidget(entry);
    auto *routesRow = new QHBoxLayout(routes);
    routesRow->setContentsMargins(0, 0, 0, 0);
    for (const char *route : {"Resp&iratória", "C&utânea", "&Digestiva"})
        routesRow->addWidget(new QCheckBox(QString::fromUtf8(route), routes));
    routesRow->addWidget(new QLabel(QStringLiteral("não se aplica (agente físico)"), routes));
    routesRow->addStretch(1);
    entryForm->addRow(new QLabel(QStringLiteral("Via de exposição:"), entry), routes);
    auto *minutes = new QSpinBox(entry);
    minutes->setRange(0, 1440);
    minutes->setSuffix(QStringLiteral(" min"));
    minutes->setSpecialValueText(QStringLiteral("não informado"));
    row(entry, entryForm, "Tempo exposto por dia (mi&nutos):", minutes);
    row(entry, entryForm, "&Método e instrumentos:", lines(entry));
    row(entry, entryForm, "&Proteção (EPC, EPI com CA):", lines(entry));
    auto *conclusion = new QComboBox(entry);
    conclusion->addItem(QString());
    for (const catalogue::Conclusion c : catalogue::conclusionsOffered(1))
        conclusion->addItem(QString::fromUtf8(catalogue::conclusionText(c)));
    row(entry, entryForm, "C&onclusão:", conclusion);
    row(entry, entryForm, "&Recomendações:", lines(entry));
    entryForm->addRow(QString(), new QPushButton(QStringLiteral("&Limpar agente"), entry));
    agentsRow->addWidget(entry, 5);
    tabs->addTab(agents, QStringLiteral("Agentes"));

    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(new QPushButton(QStringLiteral("&Salvar"), buttons),
                       QDialogButtonBox::AcceptRole);
    buttons->addButton(new QPushButton(QStringLiteral("&Cancelar"), buttons),
                       QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);
    setMinimumWidth(760);
}

void LaudoDialog::load()
{
    std::map<int, int> values;
    for (const auto &[key, value] : store_.readRange(1, 1 << 15))
        values.emplace(key, value);
    for (const catalogue::Hazard &h : catalogue::hazards()) {
        bool found = values[h.number] == 1;
        for (int key = h.baseKey; key < h.baseKey + h.rowCount && !found; ++key)
            found = values[key] > 0;
        if (found)
            agents_->addItem(
                QStringLiteral("%1 - %2").arg(h.number).arg(QString::fromUtf8(h.question)));
    }
    if (agents_->count() > 0)
        agents_->setCurrentRow(0);
}

// ------------------------------------------------------------------- report

ReportDrawing::ReportDrawing(const report::ReportContent &content)
{
    // What the report draws, where and in which font, read once from a page
    // that only records; the floor then draws exactly as much.
    testing::RecordingPage recording;
    if (!report::PrintReport(recording, content))
        qFatal("the report could not be recorded");
    for (const report::PageOrientation orientation : recording.recording().orientations)
        landscape_.push_back(orientation == report::PageOrientation::Landscape);
    for (const auto &t : recording.recording().texts)
        texts_.push_back({t.page, t.x, t.y, t.text, t.fontName, t.fontSize, t.bold});
    for (const auto &b : recording.recording().boxes)
        boxes_.push_back({b.page, b.x1, b.y1, b.x2, b.y2});
    for (const auto &p : recording.recording().pictures) {
        QFile file(p.picture);
        if (!file.open(QIODevice::ReadOnly))
            qFatal("picture %s cannot be read", qPrintable(p.picture));
        static const QRegularExpression text(QStringLiteral("<text\\b[^>]*>[^<]*</text>"));
        const QByteArray shapes = QString::fromUtf8(file.readAll()).remove(text).toUtf8();
        std::vector<PictureText> texts;
        const report::ReportPicture picture(p.picture);
        for (const report::ReportPicture::Text &t : picture.texts()) {
            QPointF baseline = t.anchor;
            if (t.alignment != Qt::AlignLeft) {
                const qreal width = QFontMetricsF(t.font).horizontalAdvance(t.text);
                baseline.rx() -= t.alignment == Qt::AlignHCenter ? width / 2 : width;
            }
            texts.push_back({baseline, t.text, t.font, t.fill});
        }
        pictures_.push_back({p.page, shapes, QSvgRenderer(shapes).viewBoxF(), std::move(texts),
                             p.rect.left(), p.rect.top(), p.rect.width(), p.rect.height()});
    }
}

int ReportDrawing::textCount() const
{
    return static_cast<int>(texts_.size());
}

int ReportDrawing::boxCount() const
{
    return static_cast<int>(boxes_.size());
}

int ReportDrawing::pictureCount() const
{
    return static_cast<int>(pictures_.size());
}

int ReportDrawing::pictureTextCount() const
{
    int count = 0;
    for (const Picture &p : pictures_)
        count += static_cast<int>(p.texts.size());
    return count;
}

void ReportDrawing::writePdf(const QString &path, Format format) const
{
    QPdfWriter writer(path);
    if (format == Format::Archival)
        writer.setPdfVersion(QPagedPaintDevice::PdfVersion_A1b);
    writer.setResolution(1200);
    const auto orientationOf = [this](int page) {
        return landscape_[static_cast<std::size_t>(page - 1)] ? QPageLayout::Landscape
                                                              : QPageLayout::Portrait;
    };
    writer.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), orientationOf(1), QMarginsF(), QPageLayout::Point));
    const double scale = 1200.0 / 1440.0;
    auto at = [scale](int twips) {
        return twips * scale;
    };
    QPainter painter(&writer);
    // The distance from the top of a line to its baseline, once per font.
    std::map<std::tuple<QString, double, bool>, double> ascents;
    const int pageCount = static_cast<int>(landscape_.size());
    for (int page = 1; page <= pageCount; ++page) {
        if (page > 1) {
            writer.setPageOrientation(orientationOf(page));
            writer.newPage();
        }
        for (const Box &b : boxes_) {
            if (b.page == page)
                painter.drawRect(QRectF(QPointF(at(b.x1), at(b.y1)), QPointF(at(b.x2), at(b.y2))));
        }
        for (const Picture &p : pictures_) {
            if (p.page != page)
                continue;
            const QRectF target(at(p.left), at(p.top), at(p.width), at(p.height));
            QSvgRenderer(p.shapes).render(&painter, target);
            painter.save();
            painter.translate(target.topLeft());
            painter.scale(target.width() / p.viewBox.width(), target.height() / p.viewBox.height());
            painter.translate(-p.viewBox.topLeft());
            for (const PictureText &t : p.texts) {
                painter.setFont(t.font);
                painter.setPen(t.fill);
                painter.drawText(t.baseline, t.text);
            }
            painter.restore();
        }
        for (const Text &t : texts_) {
            if (t.page != page)
                continue;
            QFont font(t.font);
            font.setPointSizeF(t.size);
            font.setBold(t.bold);
            auto [ascent, fresh] = ascents.try_emplace({t.font, t.size, t.bold}, 0.0);
            if (fresh)
                ascent->second = QFontMetricsF(font, &writer).ascent();
            painter.setFont(font);
            painter.drawText(QPointF(at(t.x), at(t.y) + ascent->second), t.text);
        }
    }
    painter.end();
}

} // namespace floors
