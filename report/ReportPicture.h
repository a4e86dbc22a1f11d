#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QSvgRenderer>

class QPainter;

namespace report {

// A picture of the report, read from its SVG file and drawn so that its texts
// stay texts in the printed document. Qt's SVG renderer draws every text as
// glyph outlines, which for the NR-15 table made a page of several megabytes
// that took most of a second to write; here the shapes go through the SVG
// renderer and the texts are drawn with the painter, in the same place and
// the same font. A picture whose texts use more than plain attributes is
// drawn by the SVG renderer alone.
class ReportPicture {
public:
    explicit ReportPicture(const QString &file);

    bool isValid() const;

    // Stretches the picture's view box over `target`, as the SVG renderer does.
    void draw(QPainter &painter, const QRectF &target);

    // A text the painter draws: its baseline starts, ends or is centred at
    // `anchor` (view box units).
    struct Text {
        QString text;
        QPointF anchor;
        Qt::Alignment alignment = Qt::AlignLeft;
        QFont font;
        QColor fill;
    };
    const QList<Text> &texts() const { return texts_; }

private:
    bool readPlainTexts(const QByteArray &svg, QByteArray &shapes);

    QSvgRenderer renderer_;
    QList<Text> texts_;
};

} // namespace report
