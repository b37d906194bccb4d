#pragma once
// The one way the database layer reports what became of a statement or a write: a value, or an error of one
// of three kinds. Refused: the statement was not run or the engine refused it (nothing of it is stored; a
// value the engine cannot take as written is refused before it reaches any statement). Lost link: the link
// to the server went away before the answer. Outcome unknown: a commit was under way when the link went away;
// the write may or may not be stored and is never sent again.

#include <QString>

#include <utility>
#include <variant>

namespace rollterm {

enum class DbErrorKind { Refused, LostLink, OutcomeUnknown };

struct DbError {
    DbErrorKind kind = DbErrorKind::Refused;
    QString reason;   // the engine's or the driver's message (password masked), for the log
    QString badValue; // the statement value the engine cannot take as written (its name), empty otherwise
    bool isBadValue() const { return !badValue.isEmpty(); }
};

struct Done {};

template <class T> class DbResult {
  public:
    DbResult(T value) : v_(std::move(value)) {}       // NOLINT: a value converts to a result
    DbResult(DbError error) : v_(std::move(error)) {} // NOLINT: so does an error
    bool ok() const { return v_.index() == 0; }
    explicit operator bool() const { return ok(); }
    const T& value() const { return std::get<0>(v_); }
    T& value() { return std::get<0>(v_); }
    const T* operator->() const { return &value(); }
    const T& operator*() const { return value(); }
    const DbError& error() const { return std::get<1>(v_); }
    DbErrorKind kind() const { return error().kind; }

  private:
    std::variant<T, DbError> v_;
};

// A statement or write that gives no value.
using DbStatus = DbResult<Done>;

inline DbError refused(QString reason) {
    return {DbErrorKind::Refused, std::move(reason), {}};
}

} // namespace rollterm
