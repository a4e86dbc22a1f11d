/*
 * Wraps poppler's and qpdf's command-line tools for tests. runTool runs one and returns its
 * standard output, the parsers read pdfinfo text that callers pass in, and pdfWords, qdfText and
 * pdfPageImage run their tool on a PDF themselves. A failure gives an empty or null result instead
 * of stopping the test.
 */
#include "support/PdfTools.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace testing {

QString runTool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    // A run longer than 30 seconds, a crash or a non-zero exit all give a null string.
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

int pdfPageCount(const QString &pdfInfo)
{
    // MultilineOption lets ^ and $ match at each line, so a line "Pages:   3" anywhere in the text
    // gives 3.
    static const QRegularExpression pages(QStringLiteral("^Pages:\\s+(\\d+)$"),
                                          QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = pages.match(pdfInfo);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

QList<QSizeF> pdfPageSizes(const QString &pdfInfo)
{
    static const QRegularExpression size(
        QStringLiteral("^Page\\s+\\d+ size:\\s+([\\d.]+) x ([\\d.]+) pts"),
        QRegularExpression::MultilineOption);
    QList<QSizeF> sizes;
    for (auto it = size.globalMatch(pdfInfo); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        // A line "Page    1 size: 595.28 x 841.89 pts" gives QSizeF(595.28, 841.89); sizes keep
        // pdfinfo's order.
        sizes.append(QSizeF(match.captured(1).toDouble(), match.captured(2).toDouble()));
    }
    return sizes;
}

QList<PdfWord> pdfWords(const QString &pdf)
{
    const QString html =
        runTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    // The alternation also matches each "<page " tag, which leaves group 5 null; counting those
    // makes the first page's words page 1.
    static const QRegularExpression tag(
        QStringLiteral("<page |<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" "
                       "yMax=\"([\\d.]+)\">([^<]*)</word>"));
    QList<PdfWord> words;
    int page = 0;
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        if (match.captured(5).isNull()) {
            ++page;
            continue;
        }
        QString text = match.captured(5);
        // Only &amp; is turned back into its character; other entities stay as pdftotext wrote
        // them.
        text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        words.append({page, text, match.captured(1).toDouble(), match.captured(2).toDouble(),
                      match.captured(3).toDouble(), match.captured(4).toDouble()});
    }
    return words;
}

QByteArray qdfText(const QString &pdf)
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("qdf.pdf"));
    QProcess process;
    process.start(QStringLiteral("qpdf"),
                  {QStringLiteral("--qdf"), QStringLiteral("--object-streams=disable"), pdf, out});
    // qpdf exits with 3 when it had to warn but wrote the file.
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit ||
        (process.exitCode() != 0 && process.exitCode() != 3))
        return {};
    QFile file(out);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The temporary folder and its file are removed on return, after the contents have been read.
    return file.readAll();
}

QString pdfInfoField(const QString &pdfInfo, const QString &field)
{
    // Built on each call because the field varies; escaping lets "PDF version" match the line "PDF
    // version:    1.7", giving "1.7" after trimming.
    const QRegularExpression line(
        QStringLiteral("^%1:\\s*(.*)$").arg(QRegularExpression::escape(field)),
        QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = line.match(pdfInfo);
    return match.hasMatch() ? match.captured(1).trimmed() : QString();
}

QImage pdfPageImage(const QString &pdf, int page, int dotsPerInch, bool grey)
{
    QTemporaryDir dir;
    if (!dir.isValid())
        return {};
    const QString prefix = dir.filePath(QStringLiteral("page"));
    // With -singlefile, pdftoppm names its output as the prefix plus an extension, with no page
    // number; -gray writes PGM, -png writes PNG.
    runTool(QStringLiteral("pdftoppm"),
            {QStringLiteral("-r"), QString::number(dotsPerInch),
             grey ? QStringLiteral("-gray") : QStringLiteral("-png"), QStringLiteral("-singlefile"),
             QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
             QString::number(page), pdf, prefix});
    // runTool's result is not checked: when pdftoppm fails no file exists, and QImage loads a null
    // image.
    return QImage(prefix + (grey ? QStringLiteral(".pgm") : QStringLiteral(".png")));
}

} // namespace testing
