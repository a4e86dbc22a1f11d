#include "report/sign/PdfSignature.h"

#include "report/pdf/IncrementalUpdate.h"
#include "report/pdf/PdfFile.h"
#include "report/pdf/PdfSyntax.h"
#include "report/sign/CmsSignature.h"

namespace report::sign {

namespace pades {

namespace {

using pdf::Dictionary;
using pdf::reference;

// Room for the CMS: a chain of four large ICP-Brasil certificates and the
// signer's takes about 10 KB of DER. Written as hexadecimal, twice as long.
constexpr qsizetype kContentsCapacity = 16 * 1024;
// "[0 a b c]" with three offsets of up to ten digits, blank padded.
constexpr qsizetype kByteRangeWidth = 40;
// A page tree deeper than this is not a file we wrote.
constexpr int kDeepestPageTree = 32;

// The first page of the document, following the first kid of each node.
qint64 firstPage(const pdf::PdfFile &file, const Dictionary &catalog)
{
    qint64 node = pdf::referencedObject(catalog.value("/Pages"));
    for (int depth = 0; node > 0 && depth < kDeepestPageTree; ++depth) {
        const std::optional<Dictionary> dictionary = Dictionary::parse(file.object(node));
        if (!dictionary)
            return -1;
        if (dictionary->value("/Type") == "/Page")
            return node;
        const auto kids = pdf::arrayItems(file.resolved(dictionary->value("/Kids")));
        if (dictionary->value("/Type") != "/Pages" || !kids || kids->isEmpty())
            return -1;
        node = pdf::referencedObject(kids->first());
    }
    return -1;
}

// The field and its widget in one dictionary: invisible (an empty rectangle
// and an empty appearance), printed and locked, as archived files want it.
QByteArray signatureField(const QByteArray &page, qint64 appearance, qint64 signature)
{
    return "<<\n/Type /Annot\n/Subtype /Widget\n/FT /Sig\n/T (Assinatura)\n/F 132\n"
           "/Rect [0 0 0 0]\n/P " +
           page + "\n/V " + reference(signature) + "\n/AP << /N " + reference(appearance) +
           " >>\n>>";
}

QByteArray emptyAppearance()
{
    return "<<\n/Type /XObject\n/Subtype /Form\n/BBox [0 0 0 0]\n/Resources << >>\n/Length 0\n>>\n"
           "stream\n\nendstream";
}

// The signature dictionary with room for its byte range and its CMS, which
// are written into it once the file around them is complete.
QByteArray signatureDictionary(const QDateTime &signingTime)
{
    return "<<\n/Type /Sig\n/Filter /Adobe.PPKLite\n/SubFilter /ETSI.CAdES.detached\n/M " +
           pdf::dateString(signingTime) + "\n/ByteRange " +
           QByteArray("[0 0 0 0]").leftJustified(kByteRangeWidth) + "\n/Contents <" +
           QByteArray(2 * kContentsCapacity, '0') + ">\n>>";
}

// The file with the signature's objects appended and its byte range written,
// its /Contents still zeros; `contentsAt` is where its '<' stands.
core::Result<QByteArray> preparedFile(const QByteArray &original, const QDateTime &signingTime,
                                      qsizetype &contentsAt)
{
    const std::optional<pdf::PdfFile> file = pdf::PdfFile::read(original);
    if (!file)
        return cades::cannotSign(QStringLiteral("o arquivo não é um PDF que o programa possa ler"));
    if (file->trailer().contains("/Encrypt"))
        return cades::cannotSign(QStringLiteral("o PDF está cifrado"));
    const qint64 root = pdf::referencedObject(file->trailer().value("/Root"));
    std::optional<Dictionary> catalog = Dictionary::parse(file->object(root));
    if (!catalog || catalog->value("/Type") != "/Catalog")
        return cades::cannotSign(QStringLiteral("o PDF não tem um catálogo legível"));
    if (catalog->contains("/AcroForm"))
        return cades::cannotSign(QStringLiteral("o PDF já tem um formulário ou uma assinatura"));
    const qint64 pageNumber = firstPage(*file, *catalog);
    std::optional<Dictionary> page = Dictionary::parse(file->object(pageNumber));
    const QByteArray annotations = page ? page->value("/Annots") : QByteArray();
    auto annotationList =
        annotations.isEmpty() ? QList<QByteArray>() : pdf::arrayItems(file->resolved(annotations));
    if (pageNumber < 0 || !page || !annotationList)
        return cades::cannotSign(QStringLiteral("a primeira página do PDF não pôde ser lida"));

    pdf::IncrementalUpdate update(*file);
    const qint64 field = update.newObjectNumber();
    const qint64 appearance = update.newObjectNumber();
    const qint64 signature = update.newObjectNumber();
    const QByteArray pageReference = reference(pageNumber, file->generation(pageNumber));
    annotationList->append(reference(field));
    page->set("/Annots", '[' + annotationList->join(' ') + ']');
    catalog->set("/AcroForm", "<< /Fields [" + reference(field) + "] /SigFlags 3 >>");
    update.write(field, signatureField(pageReference, appearance, signature));
    update.write(appearance, emptyAppearance());
    update.write(signature, signatureDictionary(signingTime));
    update.write(pageNumber, page->toBytes());
    update.write(root, catalog->toBytes());
    QByteArray out = update.finish();

    const qint64 signatureAt = update.offsetOf(signature);
    contentsAt = out.indexOf("/Contents <", signatureAt) + 10;
    const qsizetype contentsEnd = contentsAt + 2 * kContentsCapacity + 2;
    const qsizetype byteRangeAt = out.indexOf("/ByteRange [", signatureAt) + 11;
    const QByteArray byteRange = "[0 " + QByteArray::number(contentsAt) + ' ' +
                                 QByteArray::number(contentsEnd) + ' ' +
                                 QByteArray::number(out.size() - contentsEnd) + ']';
    out.replace(byteRangeAt, kByteRangeWidth, byteRange.leftJustified(kByteRangeWidth));
    return out;
}

} // namespace

} // namespace pades

core::Result<QByteArray> signPdf(const QByteArray &pdf, const SigningIdentity &identity,
                                 const QDateTime &signingTime)
{
    if (!signingTime.isValid())
        return cades::cannotSign(QStringLiteral("a hora da assinatura não é válida"));
    qsizetype contentsAt = -1;
    core::Result<QByteArray> prepared = pades::preparedFile(pdf, signingTime, contentsAt);
    if (!prepared)
        return prepared;
    QByteArray &out = prepared.value();
    const qsizetype contentsEnd = contentsAt + 2 * pades::kContentsCapacity + 2;
    // Everything but the hexadecimal string, as /ByteRange says.
    const core::Result<QByteArray> cms =
        cades::detachedSignature(out.left(contentsAt) + out.mid(contentsEnd), identity);
    if (!cms)
        return cms.error();
    if (cms->size() > pades::kContentsCapacity)
        return cades::cannotSign(
            QStringLiteral("a assinatura (%1 bytes) não cabe no espaço reservado no PDF (%2 bytes)")
                .arg(cms->size())
                .arg(pades::kContentsCapacity));
    out.replace(contentsAt + 1, 2 * cms->size(), cms->toHex().toUpper());
    return prepared;
}

} // namespace report::sign
