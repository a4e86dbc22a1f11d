#include "results/ResultsWindow.h"

#include "catalogue/HazardCatalogue.h"
#include "grading/GradeBands.h"
#include "grading/Grading.h"
#include "laudo/LaudoWindow.h"
#include "laudo/MissingInLaudo.h"
#include "report/PdfFilePage.h"
#include "report/Report.h"
#include "report/ReportFileName.h"
#include "report/ReportPage.h"
#include "report/ReportPreview.h"
#include "report/sign/SigningIdentity.h"
#include "results/BoxColours.h"
#include "results/SignDialog.h"
#include "store/AnswerWalks.h"
#include "store/CompanyRecord.h"
#include "store/Database.h"
#include "store/LaudoStore.h"
#include "store/TableCursor.h"
#include "ui/Colours.h"
#include "ui/MessageBox.h"
#include "ui/ProgramSettings.h"
#include "ui/Twips.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QStandardPaths>
#include <QSvgWidget>
#include <QToolButton>

#include <algorithm>

namespace results {

namespace {

constexpr int kClientWidth = 14760;
// Room under the band of buttons for the signed report's button.
constexpr int kClientHeight = 9405;

// Left edge and width of each question label; every right edge is the same
// within a frame (12555 and 12600).
struct LabelPlace {
    int left;
    int width;
};
constexpr LabelPlace kLabelPlaces[15] = {
    {1125, 11430}, {1350, 11205}, {600, 11955},  {525, 12030},  {825, 11730},
    {1275, 11280}, {750, 11805},  {825, 11730},  {525, 12030},  {225, 12330},
    {1800, 10800}, {1650, 10950}, {1575, 11025}, {1275, 11325}, {2475, 10125},
};

QColor fromBgr(std::uint32_t bgr)
{
    return QColor(static_cast<int>(bgr & 0xff), static_cast<int>((bgr >> 8) & 0xff),
                  static_cast<int>((bgr >> 16) & 0xff));
}

// A button with its 32 x 32 icon above the caption.
QToolButton *graphicalButton(QWidget *parent, const QString &name, const QString &text,
                             const QString &icon)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(text);
    button->setIcon(QIcon(icon));
    button->setIconSize(QSize(32, 32));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setFont(ui::msSansSerif(8.25));
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

} // namespace

frmResultados::frmResultados(std::shared_ptr<store::Database> database,
                             const report::PrinterList &printers,
                             report::CurrentPrinter &currentPrinter, PageFactory pages,
                             QWidget *parent)
    : ui::Dialog(parent), database_(std::move(database)), printers_(printers),
      currentPrinter_(currentPrinter), pages_(std::move(pages))
{
    setObjectName(QStringLiteral("frmResultados"));
    setWindowTitle(QStringLiteral("Resultados"));
    buildWindow();
}

frmResultados::~frmResultados() = default;

void frmResultados::buildWindow()
{
    setFixedSize(ui::px(kClientWidth), ui::px(kClientHeight));
    QPalette background = palette();
    background.setColor(
        QPalette::Window,
        QApplication::palette().color(QPalette::Inactive, QPalette::Window).darker(108));
    setPalette(background);
    setAutoFillBackground(true);

    // cmdPrinter first in the tab order: it has the focus at opening.
    auto *cmdPrinter =
        graphicalButton(this, QStringLiteral("cmdPrinter"), QStringLiteral("&Imprimir"),
                        QStringLiteral(":/icons/print.svg"));
    cmdPrinter->setGeometry(ui::twipsRect(12675, 7350, 1560, 885));
    connect(cmdPrinter, &QToolButton::clicked, this, &frmResultados::cmdPrinter_Click);

    buildClassFrame(1, 10, QStringLiteral("Frame1"), 300, 4290);
    buildClassFrame(11, 15, QStringLiteral("Frame2"), 4950, 2340);

    auto *cmdSair =
        graphicalButton(this, QStringLiteral("cmdSair"), QStringLiteral("&Salvar e Sair"),
                        QStringLiteral(":/icons/save.svg"));
    cmdSair->setGeometry(ui::twipsRect(450, 7350, 1185, 885));
    connect(cmdSair, &QToolButton::clicked, this, &frmResultados::cmdSair_Click);

    // The legal tables are printed on the report's second page, never shown.
    auto *picture1 = new QSvgWidget(QString::fromLatin1(report::kInsalubridadeTablePicture), this);
    picture1->setObjectName(QStringLiteral("Picture1"));
    picture1->setGeometry(ui::twipsRect(2325, 7350, 1215, 915));
    picture1->setVisible(false);
    auto *picture2 = new QSvgWidget(QString::fromLatin1(report::kPericulosidadePicture), this);
    picture2->setObjectName(QStringLiteral("Picture2"));
    picture2->setGeometry(ui::twipsRect(3750, 7350, 1215, 915));
    picture2->setVisible(false);

    // The report's preview and its PDF file, in the free band before the
    // printer choice.
    auto *cmdVisualizar =
        graphicalButton(this, QStringLiteral("cmdVisualizar"), QStringLiteral("&Visualizar"),
                        QStringLiteral(":/icons/preview.svg"));
    cmdVisualizar->setGeometry(ui::twipsRect(2325, 7350, 1560, 885));
    connect(cmdVisualizar, &QToolButton::clicked, this, &frmResultados::cmdVisualizar_Click);
    auto *cmdSalvarPdf =
        graphicalButton(this, QStringLiteral("cmdSalvarPdf"), QStringLiteral("Salvar em &PDF"),
                        QStringLiteral(":/icons/pdf.svg"));
    cmdSalvarPdf->setGeometry(ui::twipsRect(4050, 7350, 1560, 885));
    connect(cmdSalvarPdf, &QToolButton::clicked, this, &frmResultados::cmdSalvarPdf_Click);
    // The band beside "Salvar em PDF" holds the printer choice: the signed
    // report's button stands under its plain sibling.
    auto *cmdSalvarPdfAssinado = graphicalButton(this, QStringLiteral("cmdSalvarPdfAssinado"),
                                                 QStringLiteral("Salvar PDF &assinado"),
                                                 QStringLiteral(":/icons/pdf-signed.svg"));
    // Its caption is longer than its neighbours': the button grows to the
    // right, into the free band, as far as the whole caption needs.
    const QRect neighbourSized = ui::twipsRect(4050, 8325, 1560, 885);
    cmdSalvarPdfAssinado->setGeometry(neighbourSized.adjusted(
        0, 0, std::max(0, cmdSalvarPdfAssinado->sizeHint().width() - neighbourSized.width()), 0));
    connect(cmdSalvarPdfAssinado, &QToolButton::clicked, this,
            &frmResultados::cmdSalvarPdfAssinado_Click);

    // The laudo's data, under "Visualizar", ending where it ends.
    auto *cmdLaudo =
        graphicalButton(this, QStringLiteral("cmdLaudo"), QStringLiteral("Dados do &laudo..."),
                        QStringLiteral(":/icons/laudo.svg"));
    const QRect underPreview = ui::twipsRect(2325, 8325, 1560, 885);
    cmdLaudo->setGeometry(underPreview.adjusted(
        -std::max(0, cmdLaudo->sizeHint().width() - underPreview.width()), 0, 0, 0));
    connect(cmdLaudo, &QToolButton::clicked, this, &frmResultados::cmdLaudo_Click);

    auto *printerLabel = new QLabel(QStringLiteral("Impressora:"), this);
    printerLabel->setObjectName(QStringLiteral("Label15a"));
    printerLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    printerLabel->setGeometry(ui::twipsRect(6525, 7470, 1155, 255));

    Combo1_ = new QComboBox(this);
    Combo1_->setObjectName(QStringLiteral("Combo1"));
    Combo1_->setEditable(true);
    Combo1_->setInsertPolicy(QComboBox::NoInsert);
    // The label names the box for a screen reader.
    printerLabel->setBuddy(Combo1_);
    Combo1_->setGeometry(ui::twipsRect(7725, 7425, 4545, 330));

    setTabOrder(cmdPrinter, Combo1_);
    setTabOrder(Combo1_, cmdSair);
    setTabOrder(cmdSair, cmdVisualizar);
    setTabOrder(cmdVisualizar, cmdSalvarPdf);
    setTabOrder(cmdSalvarPdf, cmdSalvarPdfAssinado);
    setTabOrder(cmdSalvarPdfAssinado, cmdLaudo);
    cmdPrinter->setFocus();
}

void frmResultados::buildClassFrame(int first, int last, const QString &name, int top, int height)
{
    const auto hazardClass = catalogue::hazard(first).hazardClass;
    auto *frame = new QGroupBox(QString::fromUtf8(catalogue::classCaption(hazardClass)), this);
    frame->setObjectName(name);
    frame->setGeometry(ui::twipsRect(450, top, 13815, height));
    frame->setFont(ui::msSansSerif(12, true));
    ui::setTextColour(frame, ui::kNavy);

    for (int n = first; n <= last; ++n) {
        const size_t i = static_cast<size_t>(n - 1);
        const int row = n - first;
        auto *question = new QLabel(QString::fromUtf8(catalogue::hazard(n).question), frame);
        question->setObjectName(QStringLiteral("Label%1").arg(n));
        question->setFont(ui::verdana(8.25, true));
        question->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        ui::setTextColour(question, ui::buttonTextColour());
        const int labelHeight = (n == 9 || n == 10) ? 315 : 240;
        question->setGeometry(ui::twipsRect(kLabelPlaces[i].left, 450 + 375 * row,
                                            kLabelPlaces[i].width, labelHeight));
        questionLabels_[i] = question;

        auto *result = new QLabel(frame);
        result->setObjectName(QStringLiteral("lblResult"));
        result->setProperty("Index", n);
        result->setFont(ui::msSansSerif(9.75, true));
        result->setAlignment(Qt::AlignCenter);
        result->setFrameStyle(QFrame::Box | QFrame::Plain);
        result->setAutoFillBackground(true);
        ui::setBackgroundColour(result, QApplication::palette().color(QPalette::Button));
        // The frame's navy is for its caption only: the grade and the box's
        // border keep the button-text colour.
        ui::setTextColour(result, ui::buttonTextColour());
        result->setGeometry(ui::twipsRect(12750, 375 * (row + 1), 690, 315));
        lblResult_[i] = result;
    }
}

bool frmResultados::Form_Load()
{
    auto opened = store::openAnswers(*database_);
    if (!opened) {
        ui::showStoreError(this, opened.error());
        return false;
    }
    cursor_ = std::move(opened).value();

    Combo1_->setEditText(currentPrinter_.deviceName(printers_));
    const QString current = Combo1_->currentText();
    Combo1_->addItems(printers_.printerNames());
    Combo1_->setEditText(current);

    core::Status firstFailure;
    {
        // The fifteen runs are read under one lock of the file, not one per row.
        const store::ReadTransaction reading(*database_);
        for (int n = 1; n <= catalogue::kHazardCount; ++n) {
            auto grade = grading::GradeHazard(*cursor_, n);
            if (!grade) {
                // The box stays empty; the failure is told once below.
                if (firstFailure)
                    firstFailure = grade.error();
                continue;
            }
            CurrentHazard = static_cast<qint16>(n);
            CurrentGrade = *grade;
            ShowResult();
        }
    }
    if (!firstFailure)
        ui::showStoreError(this, firstFailure.error());
    return true;
}

void frmResultados::ShowResult()
{
    const size_t i = static_cast<size_t>(CurrentHazard - 1);
    QLabel *box = lblResult_[i];
    grades_[i] = CurrentGrade;
    graded_[i] = true;
    box->setText(QString::number(CurrentGrade));
    if (const std::optional<grading::Band> band = grading::bandOf(CurrentGrade))
        ui::setBackgroundColour(box, fromBgr(boxColour(*band)));
    box->repaint();
}

report::ReportContent frmResultados::reportContent() const
{
    report::ReportContent content;
    content.grades = grades_;
    for (size_t i = 0; i < questionLabels_.size(); ++i)
        content.questions[i] = questionLabels_[i]->text();
    content.insalubridadeGrade =
        grading::ClassGrade(catalogue::HazardClass::Insalubridade, grades_);
    content.periculosidadeGrade =
        grading::ClassGrade(catalogue::HazardClass::Periculosidade, grades_);
    content.date = QDate::currentDate();
    content.laudo = laudo_;
    content.companyName = laudoCompanyName_;
    return content;
}

void frmResultados::setLaudo(store::LaudoRecord laudo, QString companyName)
{
    laudo_ = std::move(laudo);
    laudoCompanyName_ = std::move(companyName);
}

void frmResultados::readLaudo()
{
    auto laudo = store::readLaudo(*database_);
    if (!laudo) {
        ui::showStoreError(this, laudo.error());
        setLaudo({}, {});
        return;
    }
    auto company = store::companyName(*database_);
    if (!company) {
        ui::showStoreError(this, company.error());
        setLaudo({}, {});
        return;
    }
    setLaudo(std::move(laudo).value(), std::move(company).value());
}

void frmResultados::cmdLaudo_Click()
{
    // The report shows what was saved as soon as the window closes.
    if (laudo::showLaudoWindow(this, database_))
        readLaudo();
}

bool frmResultados::everyHazardGraded()
{
    QStringList missing;
    for (size_t i = 0; i < graded_.size(); ++i) {
        if (!graded_[i])
            missing << QStringLiteral("%1 - %2").arg(i + 1).arg(questionLabels_[i]->text());
    }
    if (missing.isEmpty())
        return true;
    ui::showError(this, QStringLiteral("Relatório incompleto"),
                  QStringLiteral("O relatório não foi gerado: não foi possível avaliar %1, "
                                 "pois faltam respostas gravadas no banco de dados.\r\n\r\n%2")
                      .arg(missing.size() == 1 ? QStringLiteral("o risco abaixo")
                                               : QStringLiteral("os riscos abaixo"),
                           missing.join(QStringLiteral("\r\n"))));
    return false;
}

bool frmResultados::laudoMayLeave(const report::ReportContent &content)
{
    if (!report::hasLaudoPages(content))
        return true;
    const QStringList missing = laudo::missingInLaudo(content.laudo);
    if (missing.isEmpty())
        return true;
    return ui::askToGoOn(this, QStringLiteral("Laudo incompleto"),
                         QStringLiteral("Falta informar no laudo:\r\n\r\n%1\r\n\r\nContinuar "
                                        "assim mesmo?")
                             .arg(missing.join(QStringLiteral("\r\n"))));
}

void frmResultados::cmdPrinter_Click()
{
    printOnChosenPrinter();
}

bool frmResultados::printOnChosenPrinter()
{
    if (!everyHazardGraded())
        return false;
    const report::ReportContent content = reportContent();

    if (!Module1::SelectPrinter(Combo1_->currentText(), printers_, currentPrinter_)) {
        ui::showError(this, QStringLiteral("Verifique."),
                      QStringLiteral("Impressora não encontrada"));
        return false;
    }
    const QString printer = currentPrinter_.deviceName(printers_);
    std::unique_ptr<report::ReportPage> page = pages_ ? pages_(printer) : nullptr;
    core::Status printed =
        page ? report::PrintReport(*page, content)
             : core::Status(core::Error{core::Domain::Printing, report::kPrintFailed,
                                        QStringLiteral("Impressão não disponível.")});
    if (!printed)
        ui::showError(this, QStringLiteral("Erro de impressão"),
                      QStringLiteral("O relatório não foi impresso na impressora %1.\r\nRef.: %2")
                          .arg(printer, printed.error().description));
    return printed.ok();
}

void frmResultados::cmdVisualizar_Click()
{
    if (!everyHazardGraded())
        return;
    // The printer a print would choose, without choosing it yet: only a
    // print changes the current printer.
    report::CurrentPrinter wouldChoose = currentPrinter_;
    const QString printer = Module1::SelectPrinter(Combo1_->currentText(), printers_, wouldChoose)
                                ? wouldChoose.deviceName(printers_)
                                : QString();
    report::ReportPreview preview(
        printer, reportContent(), [this] { return printOnChosenPrinter(); }, this);
    preview.exec();
}

void frmResultados::cmdSalvarPdf_Click()
{
    if (!everyHazardGraded())
        return;
    auto company = store::companyName(*database_);
    if (!company) {
        ui::showStoreError(this, company.error());
        return;
    }
    const report::ReportContent content = reportContent();
    if (!laudoMayLeave(content))
        return;
    const QString path = chooseReportFile(
        this, QDir(reportFolder()).filePath(report::proposedReportFileName(*company, content.date)),
        QStringLiteral("Salvar em PDF"), QStringLiteral("SaveReportDialog"));
    if (!path.isEmpty())
        writeReportFile(this, path, *company, content, {},
                        QStringLiteral("O relatório não foi salvo."));
}

void frmResultados::cmdSalvarPdfAssinado_Click()
{
    if (!everyHazardGraded())
        return;
    auto company = store::companyName(*database_);
    if (!company) {
        ui::showStoreError(this, company.error());
        return;
    }
    const report::ReportContent leaving = reportContent();
    if (!laudoMayLeave(leaving))
        return;
    // The signing window opens the certificate, then saves through this.
    frmAssinar signing(this);
    if (report::hasLaudoPages(leaving))
        signing.setExpectedSigner(leaving.laudo.professional.name, leaving.laudo.professional.cpf);
    signing.setSaving([this, name = *company](QWidget *signingWindow,
                                              const report::sign::CertificateInfo &signer,
                                              const frmAssinar::Signature &sign) {
        report::ReportContent content = reportContent();
        const QString path = chooseReportFile(
            signingWindow,
            QDir(reportFolder()).filePath(report::proposedSignedReportFileName(name, content.date)),
            QStringLiteral("Salvar PDF assinado"), QStringLiteral("SaveSignedReportDialog"));
        if (path.isEmpty())
            return false;
        // Page 1 tells the time the file is signed: taken once its name is
        // chosen, and the same as the signature's.
        const QDateTime signingTime = QDateTime::currentDateTime();
        content.signatureLine =
            QStringLiteral("Assinado digitalmente por %1 em %2")
                .arg(signer.holder, signingTime.toString(QStringLiteral("dd/MM/yyyy HH:mm")));
        return writeReportFile(
            signingWindow, path, name, content,
            [&sign, signingTime](const QByteArray &pdf) { return sign(pdf, signingTime); },
            QStringLiteral("O relatório assinado não foi salvo."));
    });
    signing.exec();
}

bool frmResultados::writeReportFile(QWidget *over, const QString &path, const QString &company,
                                    const report::ReportContent &content,
                                    const report::PdfFilePage::Finishing &finishing,
                                    const QString &failure)
{
    const core::Status saved =
        report::PrintReport(*report::PdfFilePage::create(path, company, finishing), content);
    if (!saved) {
        ui::showError(over, QStringLiteral("Erro ao salvar"),
                      failure + QStringLiteral("\r\nRef.: %1").arg(saved.error().description));
        return false;
    }
    rememberReportFolder(path);
    return true;
}

QString frmResultados::reportFolder()
{
    const QString last = ui::programSettings()->value(QStringLiteral("Relatorio/pasta")).toString();
    if (!last.isEmpty() && QFileInfo(last).isDir())
        return last;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

void frmResultados::rememberReportFolder(const QString &savedPath)
{
    ui::programSettings()->setValue(QStringLiteral("Relatorio/pasta"),
                                    QFileInfo(savedPath).absolutePath());
}

QString frmResultados::chooseReportFile(QWidget *over, const QString &proposedPath,
                                        const QString &title, const QString &name)
{
    // The dialog asks before replacing an existing file.
    QFileDialog dialog(over, title);
    dialog.setObjectName(name);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QStringLiteral("PDF (*.pdf)"));
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    dialog.setDirectory(QFileInfo(proposedPath).absolutePath());
    dialog.selectFile(QFileInfo(proposedPath).fileName());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

void frmResultados::cmdSair_Click()
{
    accept();
}

void showResults(QWidget *parent, const std::shared_ptr<store::Database> &database,
                 const report::PrinterList &printers, report::CurrentPrinter &currentPrinter,
                 const PageFactory &pages)
{
    if (!database) {
        ui::showDatabaseUnavailable(parent);
        return;
    }
    frmResultados window(database, printers, currentPrinter, pages, parent);
    if (!window.Form_Load())
        return;
    window.readLaudo();
    window.exec();
}

} // namespace results

#include "moc_ResultsWindow.cpp"
