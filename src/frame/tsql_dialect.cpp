#include "frame/db_access.h"

namespace rollterm {
namespace {
// Placeholder until the T-SQL dialect adapter lands: statements go to SQLite as written.
class PassThrough final : public StatementTranslator {
public:
    QString translate(const QString& statement) const override { return statement; }
};
}  // namespace

std::unique_ptr<StatementTranslator> makeSqliteTranslator() { return std::make_unique<PassThrough>(); }

}  // namespace rollterm
