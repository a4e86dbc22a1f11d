#pragma once

// Making and copying whole assessment files. A file appears under its name
// whole or not at all: it is written under a temporary name in the target's
// folder, flushed to disk, put in place by one rename (or link) and the
// folder flushed, so a kill or a power cut leaves either the complete file or
// nothing under the chosen name, and at most a hidden temporary file beside
// it.
#include "core/Result.h"

#include <QByteArray>
#include <QString>

#include <span>

namespace store {

class Database;

// What to do when the target name is taken already.
enum class ExistingFile {
    Keep,    // refuse: the file there stays as it is
    Replace, // the user agreed to replace it (unless another copy has it open)
};

// Writes a new assessment file at `path`: every key in `answerKeys` as a row of
// Analise with Valor 0, and one company record with Null fields, keyed with
// `password`.
core::Status createAssessmentFile(const QString &path, const QByteArray &password,
                                  std::span<const int> answerKeys,
                                  ExistingFile existing = ExistingFile::Keep);

// Copies all that `source` holds into a new file at `target`, keyed with
// `password` and in the same pinned format, never in the clear. The copy is
// proven to open with the key before it is put in place. `source` is only
// read. Copying onto `source`'s own file is refused.
core::Status copyAssessmentFile(Database &source, const QString &target, const QByteArray &password,
                                ExistingFile existing = ExistingFile::Keep);

// Makes the assessment file at `target` (the system's bytes), which must not
// exist, as a copy of the delivered file `templatePath`, which may be
// read-only: the template is proven to open with `password`, its bytes (keyed)
// are written under a temporary name, the copy is proven to open, and then it
// takes the name, never replacing a file. Private to its owner.
core::Status createFromTemplate(const QByteArray &templatePath, const QByteArray &target,
                                const QByteArray &password);

// Whether two names lead to one file (the same device and inode); false when
// either is missing.
bool sameFile(const QByteArray &first, const QByteArray &second);

} // namespace store
