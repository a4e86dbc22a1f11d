#pragma once

#include "results/PaintedPage.h"
#include "results/PdfDocumentInfo.h"

#include <memory>

class QBuffer;

// The report page in an archival PDF file (PDF/A-1b) on A4 sheets, with
// twips measured from the corner of the sheet. No printer is involved. The
// document is kept in memory and written by EndDoc to a temporary file
// beside the target, which then takes the target's name: a failure leaves
// no half-written file, and an existing file stays as it was.
namespace results {

class PdfFilePage final : public PaintedPage {
public:
    // `subject` (the company's name) may be empty.
    static std::unique_ptr<PdfFilePage> create(const QString &filePath, const QString &subject);

    store::Status EndDoc() override;

private:
    PdfFilePage(const QString &filePath, PdfDocumentInfo info,
                std::unique_ptr<QPagedPaintDevice> writer, QBuffer *document);

    QString filePath_;
    PdfDocumentInfo info_;
    QBuffer *document_; // owned by the PDF writer
};

} // namespace results
