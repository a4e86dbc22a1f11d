#pragma once

#include <QString>

#include <utility>
#include <variant>

namespace core {

// Where a failure was met, which says what its code means.
enum class Domain {
    Database,   // the engine's result code (SQLite's); our own checks use its nearest code
    FileSystem, // the system's errno
    Lock,       // the system's errno; a file another copy holds is EWOULDBLOCK
    Signing,    // a report::sign::Refusal
    Printing,   // report::kPrintFailed
};

// A failure: where it was met, its code there, and its description for the
// user (the engine's or the system's own text, or the program's words).
struct Error {
    Domain domain = Domain::Database;
    int code = 0;
    QString description;

    // The number the "Erro" boxes give the user to note: a database's code
    // as the engine has it, a file's the engine's nearest one (a full disk,
    // or a file that cannot be opened or written), any other the code itself.
    int referenceNumber() const;
};

// The engine's codes for a full disk and for a file it cannot open, which the
// boxes have always given for the files they name.
inline constexpr int kEngineFullCode = 13;
inline constexpr int kEngineCannotOpenCode = 14;

// Value-or-error, in the spirit of std::expected (which this standard lacks).
template <typename T>
class [[nodiscard]] Result {
public:
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Result(Error error) : state_(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }

    T &value() & { return std::get<0>(state_); }
    const T &value() const & { return std::get<0>(state_); }
    T &&value() && { return std::get<0>(std::move(state_)); }
    T *operator->() { return &value(); }
    const T *operator->() const { return &value(); }
    T &operator*() & { return value(); }
    const T &operator*() const & { return value(); }

    const Error &error() const { return std::get<1>(state_); }

private:
    std::variant<T, Error> state_;
};

template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error error) : error_(std::move(error)), ok_(false) {}

    bool ok() const { return ok_; }
    explicit operator bool() const { return ok_; }
    const Error &error() const { return error_; }

private:
    Error error_;
    bool ok_ = true;
};

using Status = Result<void>;

} // namespace core
