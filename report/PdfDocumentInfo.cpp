#include "report/PdfDocumentInfo.h"

#include "report/pdf/IncrementalUpdate.h"
#include "report/pdf/PdfFile.h"
#include "report/pdf/PdfSyntax.h"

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
QString xmlSafeText(const QString &text)
{
    QString safe = text;
    for (qsizetype i = 0; i < safe.size(); ++i) {
        const QChar c = safe.at(i);
        if (c.isHighSurrogate() && i + 1 < safe.size() && safe.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate() || c.category() == QChar::Other_Control ||
                 c.unicode() == 0xFFFE || c.unicode() == 0xFFFF)
            safe[i] = QLatin1Char(' ');
    }
    return safe;
}

PdfDocumentInfo xmlSafeInfo(const PdfDocumentInfo &info)
{
    PdfDocumentInfo safe = info;
    safe.title = xmlSafeText(info.title);
    safe.subject = xmlSafeText(info.subject);
    safe.creator = xmlSafeText(info.creator);
    safe.producer = xmlSafeText(info.producer);
    return safe;
}

QByteArray infoDictionary(const PdfDocumentInfo &info)
{
    QByteArray dictionary = "<<\n/Title " + pdfText(info.title) + '\n';
    if (!info.subject.isEmpty())
        dictionary += "/Subject " + pdfText(info.subject) + '\n';
    dictionary += "/Creator " + pdfText(info.creator) + "\n/Producer " + pdfText(info.producer) +
                  "\n/CreationDate " + pdf::dateString(info.created) + "\n/ModDate " +
                  pdf::dateString(info.created) + "\n>>";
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

} // namespace

QByteArray withDocumentInfo(const QByteArray &original, const PdfDocumentInfo &givenInfo)
{
    const std::optional<pdf::PdfFile> file = pdf::PdfFile::read(original);
    if (!file)
        return {};
    const pdf::Dictionary &trailer = file->trailer();
    const qint64 infoObject = pdf::referencedObject(trailer.value("/Info"));
    // The catalog's metadata stream, which the update replaces.
    const std::optional<pdf::Dictionary> catalog =
        pdf::Dictionary::parse(file->object(pdf::referencedObject(trailer.value("/Root"))));
    const qint64 metadata = catalog ? pdf::referencedObject(catalog->value("/Metadata")) : -1;
    if (infoObject <= 0 || metadata <= 0 || !trailer.contains("/ID"))
        return {};

    const PdfDocumentInfo info = xmlSafeInfo(givenInfo);
    const QByteArray xmp = xmpPacket(info);
    pdf::IncrementalUpdate update(*file);
    update.write(infoObject, infoDictionary(info));
    update.write(metadata, "<<\n/Type /Metadata\n/Subtype /XML\n/Length " +
                               QByteArray::number(xmp.size()) + "\n>>\nstream\n" + xmp +
                               "\nendstream");
    return update.finish();
}

} // namespace report
