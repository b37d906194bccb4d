#pragma once
// One of the plant's statements as a named template: its exact T-SQL text with a typed place for each value,
// written {t:name} for a text, {d:name} for a date, {n:name} for a number. Binding gives the statement with
// its values; how each value is written or bound follows from its type alone (StatementValue).

#include "frame/statement_value.h"

#include <QString>

#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

namespace rollterm {

class StatementTemplate {
  public:
    // Throws AppError for a malformed place ({x:...}, an unclosed brace): a fault of the catalogue itself.
    StatementTemplate(QString name, const QString& text);

    const QString& name() const { return name_; }
    // The values by their names; every place of the template takes the value of its name (a name may stand
    // in several places). Throws AppError when a place's value is missing or a value has no place.
    BoundStatement bind(std::initializer_list<std::pair<QStringView, QString>> values) const;

  private:
    struct Place {
        QString name;
        ValueKind kind;
    };
    QString name_;
    std::vector<QString> pieces_;
    std::vector<Place> places_;
};

// One statement made of pieces bound on their own, in order: a fixed head and a condition that is present or
// absent, for instance. Its name is the names of its pieces joined by " + ", so that each shape a statement
// can take is prepared on the embedded engine under a name of its own.
BoundStatement joined(std::initializer_list<const BoundStatement*> parts);

} // namespace rollterm
