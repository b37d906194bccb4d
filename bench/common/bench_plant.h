#pragma once
// The benchmarks' plant: a demo plant with years of roll history, generated once into a file and reused.

#include <QCommandLineOption>
#include <QDateTime>
#include <QString>
#include <QTextStream>

namespace rollterm {
class ConnectionProvider;
}

namespace rollterm::bench {

// ROLLTERM_BENCH_DB_THREAD=1 (inherited by the bench's child processes): the connection lives on a database
// thread of its own, as in the terminal; unset, every statement runs on the calling thread. Call before Open().
void useDatabaseThreadIfAsked(ConnectionProvider& provider);

// The moment the benchmark plant's history ends on (a day shift).
inline QDateTime benchMoment() {
    return QDateTime(QDate(2026, 12, 11), QTime(10, 15));
}

// The options every benchmark takes: the plant file and the years of history it is generated with.
struct PlantOptions {
    QCommandLineOption database{QStringLiteral("database"), QStringLiteral("Plant file."),
                                QStringLiteral("FILE"), QStringLiteral("/tmp/rollterm-bench-plant.db")};
    QCommandLineOption years{QStringLiteral("years"), QStringLiteral("Years of history."),
                             QStringLiteral("N"), QStringLiteral("10")};
};

// Creates the plant file with `years` of history when it does not exist yet; reports progress to `out`.
// False (with the reason written to `out`) when it cannot be made.
bool ensureBenchPlant(const QString& file, int years, QTextStream& out);

} // namespace rollterm::bench
