#pragma once

#include "report/PaintedPage.h"
#include "report/PdfDocumentInfo.h"

#include <functional>
#include <memory>

class QBuffer;

// The report page in an archival PDF file (PDF/A-1b) on A4 sheets, with
// twips measured from the corner of the sheet. No printer is involved. The
// document is kept in memory and written by EndDoc to a temporary file
// beside the target, flushed to disk, which then takes the target's name and
// the folder is flushed: a failure, a kill or a power cut leaves no
// half-written file, and an existing file stays as it was.
namespace report {

class PdfFilePage final : public PaintedPage {
public:
    // The last step before the file is written: takes the finished PDF and
    // gives the bytes to write (a signature appended), or a failure, and then
    // nothing is written.
    using Finishing = std::function<core::Result<QByteArray>(const QByteArray &pdf)>;

    // `subject` (the company's name) may be empty.
    static std::unique_ptr<PdfFilePage> create(const QString &filePath, const QString &subject,
                                               Finishing finishing = {});

    core::Status EndDoc() override;

private:
    PdfFilePage(const QString &filePath, PdfDocumentInfo info,
                std::unique_ptr<QPagedPaintDevice> writer, QBuffer *document, Finishing finishing);

    QString filePath_;
    PdfDocumentInfo info_;
    Finishing finishing_;
    QBuffer *document_; // owned by the PDF writer
};

} // namespace report
