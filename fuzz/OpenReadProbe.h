#pragma once

#include "catalogue/HazardCatalogue.h"
#include "core/Result.h"

#include <QByteArray>
#include <QMap>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

#include <array>
#include <optional>

// The program's way of opening the assessment file and reading it, run on any
// bytes, checking on the way what that path promises:
//  - a refused file is reported with the engine's number and a description;
//  - a cursor walks its table in ascending key order to its end;
//  - a run is read whole, with the values a walk over the table sees, or is
//    refused because one of its keys is missing, never read from other rows;
//  - a hazard is graded only from a run read whole, as its largest score;
//  - nothing is written, and no file but the one opened is touched.
namespace fuzzing {

// What the reading path made of one file.
struct Reading {
    bool opened = false;
    core::Error openingError;       // why the file was refused
    QMap<qint64, QVariant> answers; // Analise, as a cursor walked it
    bool walkedEverything = false;  // both tables walked to their end
    int companyRecords = 0;
    // The grade of hazard i + 1; empty when grading it was refused.
    std::array<std::optional<qint16>, catalogue::kHazardCount> grades{};
    QStringList broken; // the promises the path broke, in words
};

// Owns one file in a folder of its own; every reading writes the bytes there
// first, and the program's code opens that file and nothing else.
class OpenReadProbe {
public:
    OpenReadProbe();
    OpenReadProbe(const OpenReadProbe &) = delete;
    OpenReadProbe &operator=(const OpenReadProbe &) = delete;

    Reading read(const QByteArray &fileBytes);
    QString filePath() const;

private:
    QTemporaryDir dir_;
};

// For the fuzz targets: reports the broken promises on stderr and aborts, so
// that the fuzzer keeps the input.
void requireKept(const Reading &reading);

} // namespace fuzzing
