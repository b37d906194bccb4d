#pragma once
// A value of one of the plant's statements, and the one rule for each kind of value: a text (or a date)
// stands between single quotes with its quotes doubled, a number stands as written and must be a plain
// decimal. On SQL Server the statement goes as text with its values written in; on the embedded engine each
// value is bound to the prepared statement with the type it has as written. A value the engine cannot take as
// written (a NUL, half of a surrogate pair: text that has no UTF-8 form) is refused before any statement sees
// it.

#include <QString>

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace rollterm {

enum class ValueKind { Text, Date, Number };

class StatementValue {
  public:
    static StatementValue text(QString value);
    static StatementValue date(QString value);
    // A number as written (an order serial, a counter from a caption); it must be a plain decimal.
    static StatementValue number(QString value);
    // A number the terminal computed: its shortest decimal text (a weight).
    static StatementValue number(double value);

    ValueKind kind() const { return kind_; }
    const QString& raw() const { return raw_; }
    // Why the engine cannot take the value as written; empty when it can.
    QString fault() const;
    // The value as it stands in T-SQL text.
    QString literal() const;
    // A number as the engine reads it written in a statement: a whole number that fits 64 bits is an integer
    // (the most negative one included), any other a real.
    bool wholeNumber(std::int64_t& value) const;
    double realNumber() const;

  private:
    StatementValue(ValueKind kind, QString raw) : kind_(kind), raw_(std::move(raw)) {}
    ValueKind kind_;
    QString raw_;
};

// Why a text cannot go to the engine as written (a NUL, an unpaired surrogate); empty when it can.
QString textFault(const QString& text);

// One of the plant's statements with its values: the fixed text around the values (pieces.size() is
// values.size() + 1) and the values, in the order they stand in the text.
struct BoundStatement {
    QString name; // the statement's name in the catalogue: what the embedded engine keeps its preparation by
    std::vector<QString> pieces;
    std::vector<StatementValue> values;
    std::vector<QString> valueNames;

    // The T-SQL text, values written in: what SQL Server receives.
    QString text() const;
    // The first value the engine cannot take as written: its name and why; empty name when none.
    bool firstFault(QString& name, QString& why) const;
};

// The first value of `statements` the engine cannot take as written, as "statement, value: why"; empty when
// every value can go. The routines ask before they begin a write, so that nothing at all is sent.
QString badValueIn(std::initializer_list<const BoundStatement*> statements);

} // namespace rollterm
