#pragma once

#include "store/Database.h"
#include "store/TableCursor.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>

#include <functional>
#include <memory>

// Assessment files for tests, made by the same code that makes the delivered
// file. The first one is written once per test process; later ones are copies,
// so that each test starts from a file of its own in a temporary folder.
namespace testing {

QByteArray testPassword();

// Writes a fresh assessment file at `path` (a copy of the process's template).
void makeAssessmentFile(const QString &path);

// A temporary folder holding a fresh QuveraData.mdb, opened.
class AssessmentFixture {
public:
    AssessmentFixture();
    QString folder() const { return dir_.path(); }
    QString filePath() const;
    std::shared_ptr<store::Database> database() const { return database_; }
    std::unique_ptr<store::TableCursor> cursor(const char *table = "Analise") const;

    // Raw SQL for arranging a case (delete a row, store a Null, ...).
    void exec(const char *sql) const;
    // Every Analise row, key -> Valor.
    QMap<qint64, QVariant> answers() const;
    QVariant answer(qint64 key) const { return answers().value(key); }
    void setAnswer(qint64 key, const QVariant &value) const;
    // The company record's fields.
    QVariantList company() const;

private:
    QTemporaryDir dir_;
    std::shared_ptr<store::Database> database_;
};

QByteArray fileBytes(const QString &path);

// Runs `check` without root's right to ignore file permissions: in a child
// process that drops to nobody when the tests run as root. Returns the
// child's exit code (or check's result when no child was needed).
int runUnprivileged(const std::function<int()> &check);

} // namespace testing
