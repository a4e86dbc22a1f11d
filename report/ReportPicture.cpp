#include "report/ReportPicture.h"

#include <QFile>
#include <QFontMetricsF>
#include <QPainter>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <optional>

namespace report {

namespace {

QString svgNamespace()
{
    return QStringLiteral("http://www.w3.org/2000/svg");
}

// The root's attributes that leave the texts as they are; a picture whose
// root carries others (a font or fill the texts would inherit) is left whole
// to the SVG renderer.
bool isPlainRootAttribute(QStringView name)
{
    static const QStringView known[] = {u"version", u"width", u"height", u"viewBox",
                                        u"preserveAspectRatio"};
    for (QStringView k : known) {
        if (name == k)
            return true;
    }
    return false;
}

// The attributes this class draws itself; a text with any other is left to
// the SVG renderer.
bool isPlainTextAttribute(QStringView name)
{
    static const QStringView known[] = {u"x",         u"y",           u"font-family",
                                        u"font-size", u"font-weight", u"font-style",
                                        u"fill",      u"text-anchor"};
    for (QStringView k : known) {
        if (name == k)
            return true;
    }
    return false;
}

std::optional<ReportPicture::Text> plainText(const QXmlStreamAttributes &attributes,
                                             const QString &content)
{
    for (const QXmlStreamAttribute &attribute : attributes) {
        if (!attribute.namespaceUri().isEmpty() || !isPlainTextAttribute(attribute.name()))
            return std::nullopt;
    }
    bool xOk = false;
    bool yOk = false;
    bool sizeOk = false;
    ReportPicture::Text text;
    text.anchor = QPointF(attributes.value(QLatin1String("x")).toDouble(&xOk),
                          attributes.value(QLatin1String("y")).toDouble(&yOk));
    const double size = attributes.value(QLatin1String("font-size")).toDouble(&sizeOk);
    text.fill = QColor(attributes.value(QLatin1String("fill")));
    const QStringView family = attributes.value(QLatin1String("font-family"));
    if (!xOk || !yOk || !sizeOk || size < 1 || !text.fill.isValid() || family.isEmpty())
        return std::nullopt;

    const QStringView anchor = attributes.value(QLatin1String("text-anchor"));
    if (anchor == u"middle")
        text.alignment = Qt::AlignHCenter;
    else if (anchor == u"end")
        text.alignment = Qt::AlignRight;
    else if (!anchor.isEmpty() && anchor != u"start")
        return std::nullopt;

    const QStringView weight = attributes.value(QLatin1String("font-weight"));
    const QStringView style = attributes.value(QLatin1String("font-style"));
    if ((!weight.isEmpty() && weight != u"bold" && weight != u"normal") ||
        (!style.isEmpty() && style != u"italic" && style != u"normal"))
        return std::nullopt;

    // The font as the SVG renderer makes it: the size in user units, whole
    // units only, no hinting.
    text.font = QFont(family.toString());
    text.font.setPixelSize(static_cast<int>(size));
    text.font.setBold(weight == u"bold");
    text.font.setItalic(style == u"italic");
    text.font.setHintingPreference(QFont::PreferNoHinting);
    text.text = content.simplified();
    return text;
}

} // namespace

ReportPicture::ReportPicture(const QString &file)
{
    QFile input(file);
    if (!input.open(QIODevice::ReadOnly))
        return;
    const QByteArray svg = input.readAll();
    QByteArray shapes;
    if (readPlainTexts(svg, shapes) && renderer_.load(shapes))
        return;
    texts_.clear();
    renderer_.load(svg);
}

bool ReportPicture::isValid() const
{
    return renderer_.isValid();
}

// Copies the SVG into `shapes` without its texts, keeping each text in
// texts_. False when a text is not plain: one inside a group or with
// elements of its own, attributes beyond the ones drawn here, or a root or
// style sheet that could change how it looks.
bool ReportPicture::readPlainTexts(const QByteArray &svg, QByteArray &shapes)
{
    QXmlStreamReader reader(svg);
    QXmlStreamWriter writer(&shapes);
    int depth = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            ++depth;
            if (depth == 1) {
                for (const QXmlStreamAttribute &attribute : reader.attributes()) {
                    if (!isPlainRootAttribute(attribute.qualifiedName()))
                        return false;
                }
            }
            // A style sheet could style the texts in ways not drawn here.
            if (reader.name() == u"style")
                return false;
            if (reader.name() == u"text" && reader.namespaceUri() == svgNamespace()) {
                if (depth != 2)
                    return false;
                const QXmlStreamAttributes attributes = reader.attributes();
                const QString content =
                    reader.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
                --depth;
                if (reader.hasError())
                    return false;
                std::optional<Text> text = plainText(attributes, content);
                if (!text)
                    return false;
                texts_.append(*std::move(text));
                continue;
            }
        } else if (reader.isEndElement()) {
            --depth;
        }
        writer.writeCurrentToken(reader);
    }
    return !reader.hasError();
}

void ReportPicture::draw(QPainter &painter, const QRectF &target)
{
    renderer_.render(&painter, target);
    if (texts_.isEmpty())
        return;
    const QRectF box = renderer_.viewBoxF();
    if (box.isEmpty())
        return;
    painter.save();
    painter.translate(target.topLeft());
    painter.scale(target.width() / box.width(), target.height() / box.height());
    painter.translate(-box.topLeft());
    for (const Text &text : std::as_const(texts_)) {
        painter.setFont(text.font);
        painter.setPen(text.fill);
        QPointF baseline = text.anchor;
        if (text.alignment != Qt::AlignLeft) {
            const qreal width = QFontMetricsF(text.font).horizontalAdvance(text.text);
            baseline.rx() -= text.alignment == Qt::AlignHCenter ? width / 2 : width;
        }
        painter.drawText(baseline, text.text);
    }
    painter.restore();
}

} // namespace report
