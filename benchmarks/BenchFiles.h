#pragma once

#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace floor_store {
class Connection;
}
namespace store {
class Database;
}

namespace bench {

// A fresh assessment file, made by the same code that makes the delivered
// one, in a temporary folder of its own.
class AssessmentFile {
public:
    AssessmentFile();
    ~AssessmentFile();
    AssessmentFile(const AssessmentFile &) = delete;
    AssessmentFile &operator=(const AssessmentFile &) = delete;

    QString folder() const { return dir_.path(); }
    QString path() const;

    // The program's connection, opened once.
    std::shared_ptr<store::Database> database();
    // The floors' raw connection, opened once.
    floor_store::Connection &raw();

private:
    QTemporaryDir dir_;
    std::shared_ptr<store::Database> database_;
    std::unique_ptr<floor_store::Connection> raw_;
};

// Ends the process with a message: a benchmark has no way on after a failure.
[[noreturn]] void fail(const QString &what);

// With QUVERA_BENCH_STEPS=1 set, writes the peak resident size so far to
// standard error, after `step`.
void noteStep(const QString &step);

// Ends the process if a message box appears: one would wait for a click
// forever, and every figure assumes that nothing failed.
void failOnMessageBoxes();

} // namespace bench
