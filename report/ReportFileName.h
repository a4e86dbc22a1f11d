#pragma once

#include <QDate>
#include <QString>

namespace report {

// The name proposed for the report's PDF file: "Relatorio-<company>-<date>.pdf",
// the date as yyyy-MM-dd, or "Relatorio-<date>.pdf" without a company name.
// Characters that cannot stand in a file name on the usual systems become
// "_"; blanks around the name are dropped and a very long name is cut.
QString proposedReportFileName(const QString &companyName, const QDate &date);

// The same for the signed report: "Relatorio-<company>-<date>-assinado.pdf".
QString proposedSignedReportFileName(const QString &companyName, const QDate &date);

// A company's name as part of a file name, by the same rule; empty when
// nothing of it can stand in one.
QString fileNamePart(const QString &companyName);

} // namespace report
