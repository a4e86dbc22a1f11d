#include "report/ReportFileName.h"

namespace report {

namespace {

// Leaves room for the rest of the name within the 255 bytes a file name may
// take, even when every character needs four bytes.
constexpr qsizetype kLongestCompanyPart = 50;

bool forbiddenInFileName(QChar c)
{
    static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
    return c.category() == QChar::Other_Control || forbidden.contains(c);
}

} // namespace

QString fileNamePart(const QString &companyName)
{
    QString part;
    for (qsizetype i = 0; i < companyName.size(); ++i) {
        const QChar c = companyName.at(i);
        if (c.isHighSurrogate() && i + 1 < companyName.size() &&
            companyName.at(i + 1).isLowSurrogate()) {
            part += c;
            part += companyName.at(++i);
        } else if (c.isSurrogate() || forbiddenInFileName(c)) {
            part += QLatin1Char('_'); // half a character, or one no file name takes
        } else {
            part += c;
        }
    }
    part = part.trimmed();
    // A name of dots alone would look like a hidden file or a folder.
    if (part.count(QLatin1Char('.')) == part.size())
        return {};
    part.truncate(kLongestCompanyPart);
    if (!part.isEmpty() && part.back().isHighSurrogate())
        part.chop(1);
    return part.trimmed();
}

QString proposedReportFileName(const QString &companyName, const QDate &date)
{
    const QString day = date.toString(QStringLiteral("yyyy-MM-dd"));
    const QString company = fileNamePart(companyName);
    if (company.isEmpty())
        return QStringLiteral("Relatorio-%1.pdf").arg(day);
    return QStringLiteral("Relatorio-%1-%2.pdf").arg(company, day);
}

QString proposedSignedReportFileName(const QString &companyName, const QDate &date)
{
    QString name = proposedReportFileName(companyName, date);
    name.chop(4); // ".pdf"
    return name + QStringLiteral("-assinado.pdf");
}

} // namespace report
