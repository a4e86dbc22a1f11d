#include "report/PdfDocumentInfo.h"

#include <QRegularExpression>

namespace report {

namespace {

// A text string of the Info dictionary: UTF-16BE with its byte order mark.
QByteArray pdfText(const QString &text)
{
    QByteArray hex = "<FEFF";
    for (const QChar c : text)
        hex += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    return hex + '>';
}

QByteArray pdfDate(const QDateTime &time)
{
    return "(D:" + time.toUTC().toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() + "Z)";
}

QByteArray xmpDate(const QDateTime &time)
{
    return time.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ")).toLatin1();
}

QByteArray xmlText(const QString &text)
{
    return text.toHtmlEscaped().replace(QLatin1Char('\''), QStringLiteral("&apos;")).toUtf8();
}

QByteArray alternative(const char *element, const QString &text)
{
    return QByteArray("   <") + element + "><rdf:Alt><rdf:li xml:lang=\"x-default\">" +
           xmlText(text) + "</rdf:li></rdf:Alt></" + element + ">\n";
}

// XML takes no control characters, no half of a surrogate pair and neither
// U+FFFE nor U+FFFF: each becomes a blank, in the Info dictionary as in the
// XMP, so that both agree.
QString plainText(const QString &text)
{
    QString plain = text;
    for (qsizetype i = 0; i < plain.size(); ++i) {
        const QChar c = plain.at(i);
        if (c.isHighSurrogate() && i + 1 < plain.size() && plain.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate() || c.category() == QChar::Other_Control ||
                 c.unicode() == 0xFFFE || c.unicode() == 0xFFFF)
            plain[i] = QLatin1Char(' ');
    }
    return plain;
}

PdfDocumentInfo plainInfo(const PdfDocumentInfo &info)
{
    PdfDocumentInfo plain = info;
    plain.title = plainText(info.title);
    plain.subject = plainText(info.subject);
    plain.creator = plainText(info.creator);
    plain.producer = plainText(info.producer);
    return plain;
}

QByteArray infoDictionary(const PdfDocumentInfo &info)
{
    QByteArray dictionary = "<<\n/Title " + pdfText(info.title) + '\n';
    if (!info.subject.isEmpty())
        dictionary += "/Subject " + pdfText(info.subject) + '\n';
    dictionary += "/Creator " + pdfText(info.creator) + "\n/Producer " + pdfText(info.producer) +
                  "\n/CreationDate " + pdfDate(info.created) + "\n/ModDate " +
                  pdfDate(info.created) + "\n>>";
    return dictionary;
}

QByteArray xmpPacket(const PdfDocumentInfo &info)
{
    const QByteArray date = xmpDate(info.created);
    QByteArray xmp = "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
                     "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
                     " <rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
                     "  <rdf:Description rdf:about=\"\" "
                     "xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n"
                     "   <dc:format>application/pdf</dc:format>\n";
    xmp += alternative("dc:title", info.title);
    if (!info.subject.isEmpty())
        xmp += alternative("dc:description", info.subject);
    xmp += "  </rdf:Description>\n"
           "  <rdf:Description rdf:about=\"\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\">\n"
           "   <xmp:CreatorTool>" +
           xmlText(info.creator) + "</xmp:CreatorTool>\n   <xmp:CreateDate>" + date +
           "</xmp:CreateDate>\n   <xmp:ModifyDate>" + date +
           "</xmp:ModifyDate>\n   <xmp:MetadataDate>" + date +
           "</xmp:MetadataDate>\n"
           "  </rdf:Description>\n"
           "  <rdf:Description rdf:about=\"\" xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\">\n"
           "   <pdf:Producer>" +
           xmlText(info.producer) +
           "</pdf:Producer>\n"
           "  </rdf:Description>\n"
           "  <rdf:Description rdf:about=\"\" xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\">\n"
           "   <pdfaid:part>1</pdfaid:part>\n"
           "   <pdfaid:conformance>B</pdfaid:conformance>\n"
           "  </rdf:Description>\n"
           " </rdf:RDF>\n"
           "</x:xmpmeta>\n"
           "<?xpacket end=\"w\"?>";
    return xmp;
}

// The first number captured by `pattern` in `text`, or -1.
qint64 capturedNumber(const QByteArray &text, const char *pattern)
{
    const QRegularExpression expression(QString::fromLatin1(pattern));
    const QRegularExpressionMatch match = expression.match(QString::fromLatin1(text));
    return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}

QByteArray xrefEntry(qint64 object, qint64 offset)
{
    return QByteArray::number(object) + " 1\n" +
           QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
}

} // namespace

QByteArray withDocumentInfo(const QByteArray &pdf, const PdfDocumentInfo &givenInfo)
{
    const PdfDocumentInfo info = plainInfo(givenInfo);
    const qsizetype trailerAt = pdf.lastIndexOf("trailer");
    if (!pdf.startsWith("%PDF-") || trailerAt < 0)
        return {};
    const QByteArray trailer = pdf.mid(trailerAt);
    const qint64 size = capturedNumber(trailer, "/Size\\s+(\\d+)");
    const qint64 root = capturedNumber(trailer, "/Root\\s+(\\d+)\\s+0\\s+R");
    const qint64 infoObject = capturedNumber(trailer, "/Info\\s+(\\d+)\\s+0\\s+R");
    const qint64 previous = capturedNumber(trailer, "startxref\\s+(\\d+)");
    static const QRegularExpression idPattern(QStringLiteral("/ID\\s*(\\[[^\\]]*\\])"));
    const QRegularExpressionMatch id = idPattern.match(QString::fromLatin1(trailer));
    // The catalog's metadata stream, which the update replaces.
    const QByteArray catalogStart = QByteArray::number(root) + " 0 obj";
    const qsizetype catalogAt = pdf.indexOf("\n" + catalogStart);
    const qsizetype catalogEnd = pdf.indexOf("endobj", catalogAt);
    const qint64 metadata = catalogAt < 0 || catalogEnd < 0
                                ? -1
                                : capturedNumber(pdf.mid(catalogAt, catalogEnd - catalogAt),
                                                 "/Metadata\\s+(\\d+)\\s+0\\s+R");
    if (size <= 0 || root <= 0 || infoObject <= 0 || previous <= 0 || metadata <= 0 ||
        !id.hasMatch())
        return {};

    QByteArray out = pdf;
    if (!out.endsWith('\n'))
        out += '\n';
    const qint64 infoAt = out.size();
    out += QByteArray::number(infoObject) + " 0 obj\n" + infoDictionary(info) + "\nendobj\n";
    const qint64 metadataAt = out.size();
    const QByteArray xmp = xmpPacket(info);
    out += QByteArray::number(metadata) + " 0 obj\n<<\n/Type /Metadata\n/Subtype /XML\n/Length " +
           QByteArray::number(xmp.size()) + "\n>>\nstream\n" + xmp + "\nendstream\nendobj\n";
    const qint64 xrefAt = out.size();
    out += "xref\n" + xrefEntry(infoObject, infoAt) + xrefEntry(metadata, metadataAt);
    out += "trailer\n<<\n/Size " + QByteArray::number(size) + "\n/Info " +
           QByteArray::number(infoObject) + " 0 R\n/Root " + QByteArray::number(root) +
           " 0 R\n/Prev " + QByteArray::number(previous) + "\n/ID " + id.captured(1).toLatin1() +
           "\n>>\nstartxref\n" + QByteArray::number(xrefAt) + "\n%%EOF\n";
    return out;
}

} // namespace report
