#include <QSqlDatabase>
#include <QSqlQuery>

namespace rollterm {

// Settings for several terminals sharing one database file on one machine.
void prepareSqliteConnection(QSqlDatabase& db) {
    QSqlQuery q(db);
    q.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    q.exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
}

}  // namespace rollterm
