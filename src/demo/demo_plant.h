#pragma once
// The demo plant: a SQLite plant database generated from a seed, for the demo, the tests and the benchmarks.
//
// Seven sections with 60 knitting machines named so that the machine-button column rules show (groups of one
// initial letter longer than ten, section 06 with "C.." and "D.." machines in one column), customers (one
// with code "0002"), buyers, textile groups, the seven worker teams (3011 with more than 40 workers), styles
// with sample orders ("샘플"), worksheets, patterns, registered lots (one open order with more than 20 lots),
// work orders with their day orders, rolls, lot summaries (MK_DAYMAKE_MAIN) and requirement data (steps,
// delivery dates, shipments). Every machine runs one work order at a time through the history; at the current
// production date and shift each machine has open orders with day orders (one machine has seven, one order is
// over-produced). The same seed and moment give the same plant.

#include <QDateTime>
#include <QString>

namespace rollterm {

// The production date ("YYYY/MM/DD") and shift ("D"/"N") of a moment: the day shift runs 07:40 to 18:40
// (18:40 still day), the night shift after midnight belongs to the previous date.
struct ProductionShift {
    QString date;
    QString shift;
};
ProductionShift productionShiftAt(const QDateTime& moment);

struct DemoPlantOptions {
    quint64 seed = 4619;
    int historyDays = 3; // production dates of roll history before the current one (years: 365 per year)
    int rollsPerShift = 20;
    QDateTime now = QDateTime::currentDateTime();
};

struct DemoPlantReport {
    QString productionDate, shift;
    int machines = 0;
    qint64 workOrders = 0, dayOrders = 0, rolls = 0, openOrders = 0, dayOrdersAdded = 0;
};

// Writes a new demo plant into `file` (which must not hold plant tables yet). Returns false with a message.
bool createDemoPlant(const QString& file, const DemoPlantOptions& options, QString* error = nullptr,
                     DemoPlantReport* report = nullptr);

// Brings an existing demo plant to the moment `now`: every machine gets open work orders (new ones where a
// machine has none left) and every open order a day order for the current production date and shift; the lot
// summaries of the last two production dates are rebuilt from the rolls. From then on triggers of the demo
// database keep the lot summaries as the plant's summary program does, so every roll saved, corrected or
// deleted on the terminal shows in the shift list as it stands.
bool topUpDemoPlant(const QString& file, const QDateTime& now, quint64 seed = 4619, QString* error = nullptr,
                    DemoPlantReport* report = nullptr);

} // namespace rollterm
