#pragma once
// An error raised inside a handler; the general error trap shows its description.

#include <QString>

#include <stdexcept>

namespace rollterm {

class AppError : public std::runtime_error {
  public:
    explicit AppError(const QString& description)
        : std::runtime_error(description.toStdString()), description_(description) {}
    const QString& description() const { return description_; }

  private:
    QString description_;
};

// Description of any exception, for the error trap.
QString describe(const std::exception& e);

} // namespace rollterm
