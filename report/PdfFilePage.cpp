#include "report/PdfFilePage.h"

#include "core/DurableFile.h"
#include "report/PrinterPage.h"

#include <QBuffer>
#include <QDir>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>

namespace report {

namespace {

core::Error saveError(const QString &filePath, const QString &reason)
{
    return core::Error{core::Domain::Printing, kPrintFailed,
                       QStringLiteral("O arquivo %1 não pôde ser gravado: %2")
                           .arg(QDir::toNativeSeparators(filePath), reason)};
}

} // namespace

std::unique_ptr<PdfFilePage> PdfFilePage::create(const QString &filePath, const QString &subject,
                                                 Finishing finishing)
{
    PdfDocumentInfo info;
    info.title = reportDocumentName();
    info.subject = subject;
    info.creator = QStringLiteral("Quvera");
    info.producer = QStringLiteral("Qt ") + QString::fromLatin1(qVersion());
    const QDateTime now = QDateTime::currentDateTimeUtc();
    info.created = now.addMSecs(-now.time().msec());

    auto *document = new QBuffer;
    document->open(QIODevice::WriteOnly);
    auto writer = std::make_unique<QPdfWriter>(document);
    document->setParent(writer.get()); // lives as long as the writer
    writer->setPdfVersion(QPagedPaintDevice::PdfVersion_A1b);
    writer->setTitle(info.title);
    writer->setCreator(info.creator);
    writer->setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    return std::unique_ptr<PdfFilePage>(new PdfFilePage(
        filePath, std::move(info), std::move(writer), document, std::move(finishing)));
}

PdfFilePage::PdfFilePage(const QString &filePath, PdfDocumentInfo info,
                         std::unique_ptr<QPagedPaintDevice> writer, QBuffer *document,
                         Finishing finishing)
    : PaintedPage(std::move(writer)), filePath_(filePath), info_(std::move(info)),
      finishing_(std::move(finishing)), document_(document)
{
}

core::Status PdfFilePage::EndDoc()
{
    if (!PaintedPage::EndDoc())
        return saveError(filePath_, QStringLiteral("o documento não pôde ser gerado."));
    const QByteArray pdf = withDocumentInfo(document_->data(), info_);
    document_->buffer().clear();
    if (pdf.isEmpty())
        return saveError(filePath_, QStringLiteral("o documento não pôde ser gerado."));

    QByteArray finished = pdf;
    if (finishing_) {
        core::Result<QByteArray> done = finishing_(pdf);
        if (!done)
            return done.error();
        finished = std::move(done).value();
    }
    if (core::Status written = core::writeFileDurably(filePath_, finished); !written)
        return saveError(filePath_, written.error().description);
    return {};
}

} // namespace report
