// rollterm-demo-plant: creates the demo plant database, or brings an existing one to the current production
// date and shift (open work orders with day orders, lot summaries of the recent rolls).
#include "app/command_line.h"
#include "demo/demo_plant.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>

#include <limits>

using namespace rollterm;

// Parses and checks all options, then either creates a new plant database or tops up an existing
// one, printing a summary line. Exits with 2 on a usage error, 1 on a failure and 0 on success.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    cli::announceProgram(QStringLiteral("rollterm-demo-plant"));
    QCommandLineParser p;
    p.setApplicationDescription(
        QStringLiteral("Creates or tops up the demo plant database of the roll terminal."));
    p.addHelpOption();
    p.addVersionOption();
    const QCommandLineOption database(QStringLiteral("database"), QStringLiteral("The plant database file."),
                                      QStringLiteral("FILE"));
    const QCommandLineOption seed(QStringLiteral("seed"),
                                  QStringLiteral("Seed of the generated data (default 4619)."),
                                  QStringLiteral("N"), QStringLiteral("4619"));
    const QCommandLineOption years(QStringLiteral("years"),
                                   QStringLiteral("Years of roll history (default 0)."), QStringLiteral("N"),
                                   QStringLiteral("0"));
    const QCommandLineOption days(QStringLiteral("days"),
                                  QStringLiteral("Days of roll history when no years are given (default 3)."),
                                  QStringLiteral("N"), QStringLiteral("3"));
    const QCommandLineOption rolls(QStringLiteral("rolls-per-shift"),
                                   QStringLiteral("Rolls per machine and shift in the history (default 20)."),
                                   QStringLiteral("N"), QStringLiteral("20"));
    const QCommandLineOption now(
        QStringLiteral("now"),
        QStringLiteral("The moment of the plant, \"yyyy-MM-dd HH:mm\" (default: now)."),
        QStringLiteral("TIME"));
    const QCommandLineOption topUp(
        QStringLiteral("top-up"),
        QStringLiteral("Only top up an existing plant (fails when the file has none)."));
    p.addOptions({database, seed, years, days, rolls, now, topUp});
    // Ends the program on a usage error, --help or --version.
    cli::parseOrExit(p, QCoreApplication::arguments());

    QTextStream err(stderr), out(stdout);
    cli::OptionValues values(p);
    // All values are read before failed() is checked, so every bad option is reported in a single
    // run; the seed's lower bound of 0 keeps the cast to unsigned lossless.
    const QString file = values.required(database);
    const auto seedValue = static_cast<quint64>(values.integer(seed, 0, std::numeric_limits<qint64>::max()));
    const auto yearsValue = static_cast<int>(values.integer(years, 0, 100));
    const auto daysValue = static_cast<int>(values.integer(days, 0, 36500));
    const auto rollsValue = static_cast<int>(values.integer(rolls, 1, 1000));
    // Without --now the current time is used; a malformed --now is refused and also falls back
    // here, but failed() then stops the run before the value is used.
    const QDateTime moment =
        values.moment(now, QStringLiteral("yyyy-MM-dd HH:mm"), QStringLiteral("\"yyyy-MM-dd HH:mm\""))
            .value_or(QDateTime::currentDateTime());
    if (values.failed()) return cli::kUsageError;
    // A file that exists but is empty counts as no plant, so it gets created.
    const bool exists = QFileInfo(file).exists() && QFileInfo(file).size() > 0;

    QString error;
    DemoPlantReport report;
    if (!exists) {
        // --top-up only refuses to create; with an existing plant the top-up path below runs
        // whether or not the flag is set.
        if (p.isSet(topUp)) {
            err << "rollterm-demo-plant: " << file << " holds no plant to top up\n";
            return 1;
        }
        DemoPlantOptions o;
        o.seed = seedValue;
        // Years take precedence: --years 2 gives 730 days of history, and --days counts only when
        // years is 0.
        o.historyDays = yearsValue > 0 ? yearsValue * 365 : daysValue;
        o.rollsPerShift = rollsValue;
        o.now = moment;
        if (!createDemoPlant(file, o, &error, &report)) {
            err << "rollterm-demo-plant: " << error << '\n';
            return 1;
        }
        out << "created " << file << ": " << report.machines << " machines, " << report.workOrders
            << " work orders (" << report.openOrders << " open), " << report.dayOrders << " day orders, "
            << report.rolls << " rolls; production date " << report.productionDate << " shift "
            << report.shift << '\n';
        return 0;
    }
    // Topping up uses only the moment and the seed; years, days and rolls per shift apply only to
    // a new plant.
    if (!topUpDemoPlant(file, moment, seedValue, &error, &report)) {
        err << "rollterm-demo-plant: " << error << '\n';
        return 1;
    }
    out << "topped up " << file << ": production date " << report.productionDate << " shift " << report.shift
        << ", " << report.openOrders << " open orders, " << report.dayOrdersAdded << " day orders added, "
        << report.workOrders << " new work orders\n";
    return 0;
}
