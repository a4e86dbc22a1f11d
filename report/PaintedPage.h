#pragma once

#include "report/ReportPage.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>

#include <memory>
#include <optional>

// The report page drawn with a QPainter on a paged device: a printer, a PDF
// file or a print preview. Twips become device units at the device's
// resolution; the document is started by the first drawing and ended by
// EndDoc.
namespace report {

// The code of a printing error (core::Domain::Printing): a device that did
// not take the document. The number the engine gives its I/O failures.
inline constexpr int kPrintFailed = 10;

class PaintedPage : public ReportPage {
public:
    PaintedPage(const PaintedPage &) = delete;
    PaintedPage &operator=(const PaintedPage &) = delete;

    void SetOrientation(PageOrientation orientation) override;
    void DrawBox(int x1, int y1, int x2, int y2) override;
    void PaintPicture(const QString &picture, int left, int top, int width, int height) override;
    void NewPage() override;
    core::Status EndDoc() override;

protected:
    // Draws on a device of its own, kept until the page is gone.
    explicit PaintedPage(std::unique_ptr<QPagedPaintDevice> device);
    // Draws on a device owned elsewhere, which outlives the page.
    explicit PaintedPage(QPagedPaintDevice &device);

    QPagedPaintDevice &device() const { return *device_; }

    int TextWidth(const QString &text) const override;
    int LineHeight() const override;
    void DrawText(int x, int y, const QString &text) override;

    // Asked once the painter has ended the document: whether the device
    // took it (a printer may still refuse it then).
    virtual bool deviceTookDocument() const { return true; }

private:
    // Starts the document, or the page that NewPage asked for, before a
    // drawing; false when the device refused.
    bool readyToDraw();
    double toDevice(int twips) const;
    QFont currentFont() const;
    // The current font's metrics on the device, made again only when the font
    // changes: a laid-out laudo measures every word.
    const QFontMetricsF &currentMetrics() const;

    std::unique_ptr<QPagedPaintDevice> ownDevice_;
    QPagedPaintDevice *device_;
    QPainter painter_; // after the device: it ends its painting first
    bool started_ = false;
    bool failed_ = false;
    bool pageWanted_ = false;
    mutable std::optional<QFontMetricsF> metrics_;
    mutable QFont metricsFont_;
};

} // namespace report
