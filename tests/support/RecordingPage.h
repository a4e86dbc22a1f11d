#pragma once

#include "report/ReportPage.h"

#include <QList>
#include <QRect>
#include <QString>

// A page that draws nothing and keeps every operation, so that a test can
// read back what was drawn where. Text is measured as a printer at 1440 dpi
// would measure it, so widths and line heights are twips.
namespace testing {

using report::PageOrientation;
using report::ReportPage;

class RecordingPage final : public ReportPage {
public:
    struct Text {
        int page; // 1 for the first page
        int x;
        int y;
        QString text;
        QString fontName;
        double fontSize;
        bool bold;
        bool operator==(const Text &) const = default;
    };
    struct Box {
        int page;
        int x1;
        int y1;
        int x2;
        int y2;
        bool operator==(const Box &) const = default;
    };
    struct Picture {
        int page;
        QString picture;
        QRect rect; // left, top, width, height
        bool operator==(const Picture &) const = default;
    };
    struct Recording {
        QList<Text> texts;
        QList<Box> boxes;
        QList<Picture> pictures;
        QList<PageOrientation> orientations; // one per page, first page first
        bool ended = false;
        bool operator==(const Recording &) const = default;
    };

    RecordingPage();

    const Recording &recording() const { return recording_; }
    int pageCount() const { return static_cast<int>(recording_.orientations.size()); }

    // Width and line height of the current font, as the report's layout sees them.
    int textWidth(const QString &text) const { return TextWidth(text); }
    int lineHeight() const { return LineHeight(); }

    void SetOrientation(PageOrientation orientation) override;
    void DrawBox(int x1, int y1, int x2, int y2) override;
    void PaintPicture(const QString &picture, int left, int top, int width, int height) override;
    void NewPage() override;
    core::Status EndDoc() override;

protected:
    int TextWidth(const QString &text) const override;
    int LineHeight() const override;
    void DrawText(int x, int y, const QString &text) override;

private:
    Recording recording_;
};

} // namespace testing
