#pragma once

#include "core/Result.h"
#include "store/LaudoRecord.h"

#include <QDate>
#include <QString>

#include <array>

namespace report {

class ReportPage;

inline constexpr const char *kLogoPicture = ":/logo.svg";
inline constexpr const char *kInsalubridadeTablePicture = ":/report/nr15-table.svg"; // Picture1
inline constexpr const char *kPericulosidadePicture = ":/report/nr16-paragraph.svg"; // Picture2

// What the report prints: the grade shown for each hazard (index 0 is hazard
// 1), the question captions as the results window shows them, the day of
// printing and the class grades.
struct ReportContent {
    std::array<int, 15> grades{};
    std::array<QString, 15> questions;
    QDate date;
    int insalubridadeGrade = 0;
    int periculosidadeGrade = 0;
    // Printed under the references of page 1 when not empty: who signed the
    // file, for a report saved with a digital signature.
    QString signatureLine;
    // What the consultant filled in for the laudo, printed on portrait pages
    // after page 2; none when nothing was filled in.
    store::LaudoRecord laudo;
    // The company's name from the company record, for the laudo's
    // identification.
    QString companyName;
};

// Whether the report has laudo pages: something of the laudo was filled in.
bool hasLaudoPages(const ReportContent &content);

// Draws the two pages (landscape grades page, portrait legal-tables page),
// then the laudo's pages when it has any, and ends the document; returns whether the page took the
// document. Printer choice happens before this.
core::Status PrintReport(ReportPage &page, const ReportContent &content);

} // namespace report
