#pragma once
// A main window on a real SQLite plant database in a temporary folder, with a clock and message boxes the
// test controls. Statements issued by the window are recorded in `statements`.

#include "labels/roll_label_fields.h"
#include "support/recording_messages.h"
#include "support/test_clock.h"
#include "terminal/frmfac.h"
#include "terminal/rolls_in_doubt.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <memory>

namespace rollterm::testing {

// Measures a caption as 100 twips per character, so a name's one- or two-line placement is predictable.
class CharacterMeasurer final : public TextMeasurer {
  public:
    int widthTwips(const QString& text, double, bool) const override {
        return static_cast<int>(text.size()) * 100;
    }
};

class TerminalFixture : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Runs a statement on the plant database (fixture data); fails the test when it is refused.
    void sql(const QString& statement);
    QString scalar(const QString& query);
    // The first row of a query, every column as text.
    QStringList firstRow(const QString& query);
    struct Order {
        QString mach = QStringLiteral("M12"), po = QStringLiteral("PO-1"), com = QStringLiteral("0001");
        int wsSerl = 1, nameNo = 1, serl = 1;
        QString style = QStringLiteral("ST-100"), wsName = QStringLiteral("싱글 저지 30수"),
                combo = QStringLiteral("네이비");
        double orderKg = 500, made = 0; // made: kg in the lot summary of this date and shift
        QString lot = QStringLiteral("L-01"), worker = QStringLiteral("E001"),
                date = QStringLiteral("2026/12/11");
        QString shift = QStringLiteral("D"), insDate = QStringLiteral("2026-12-01 08:00:00"), hide;
        QString rpm = QStringLiteral("24.5"), count = QStringLiteral("880"), needles = QStringLiteral("2112");
        QString unitCount = QStringLiteral("1500"); // the roll counter preset of the order
    };
    // A machine in a section ("01".."07").
    void addMachine(const QString& code, const QString& name, const QString& section,
                    const QString& use = QStringLiteral("Y"));
    // A work order with its day order, style, worksheet and pattern (customer and worker must exist).
    void addOrder(const Order& o);
    void addCustomer(const QString& code, const QString& name);
    void addWorker(const QString& code, const QString& name, const QString& team = QStringLiteral("3011"));
    // A saved roll of an order (Order defaults), with the lot summary row that lists it unless `summarised`
    // is false.
    struct Roll {
        QString roll = QStringLiteral("12-26121101"), date = QStringLiteral("2026/12/11"),
                mach = QStringLiteral("M12");
        QString shift = QStringLiteral("D"), lot = QStringLiteral("L-01"), ipt = QStringLiteral("01");
        QString worker = QStringLiteral("E001"), rpm = QStringLiteral("24.5"), count = QStringLiteral("880");
        int serl = 1;
        double weight = 12.4, realKg = 12.31;
        bool summarised = true;
    };
    void addRoll(const Roll& r);
    // A lot registered for an order (its customer, purchase order, worksheet and pattern) on a date.
    void addLot(const QString& lot, const QString& date, const Order& o);
    void addLot(const QString& lot, const QString& date = QStringLiteral("2026/12/01")) {
        addLot(lot, date, Order{});
    }
    // The common plant of these tests: machine M12 named "12" in section 1, customers, a worker.
    void addSmallPlant();
    // Section 1, machine button of M12 pressed.
    void chooseMachine();

    // Lets `ms` milliseconds pass without operator activity, tick by tick of the window's timer.
    void idleFor(int ms) {
        for (int t = 0; t < ms / 500; ++t)
            f->Timer1_Timer();
    }

    // Recreates the window (after fixture data changed settings, for example the address).
    void startWindow();

    // Another terminal on the same plant: its own connection, window, boxes and label texts.
    struct OtherTerminal {
        RollLabelFields labels;
        RecordingMessages messages;
        std::unique_ptr<FRMFAC> window;
    };
    // Starts `t`'s window on `connection`, with this fixture's clock, settings and address.
    void startOther(OtherTerminal& t, ConnectionProvider& connection);

    QTemporaryDir dir;
    TestClock clock{QDateTime(QDate(2026, 12, 11), QTime(10, 0))};
    RecordingMessages messages;
    CharacterMeasurer measurer;
    RollLabelFields labels;
    std::unique_ptr<ConnectionProvider> provider;
    // The window's connection when not the fixture's own (for example one through the ODBC driver).
    ConnectionProvider* windowProvider = nullptr;
    DbAccess fixtureDb;
    std::unique_ptr<FRMFAC> f;
    QStringList statements;
    QString address = QStringLiteral("192.168.10.150");
    LabelWindow* labelWindow = nullptr;
    LabelLedger* labelLedger = nullptr;
    RollsInDoubt* rollsInDoubt = nullptr;
    ChangesInDoubt* changesInDoubt = nullptr;
    TerminalSettings settings;
};

} // namespace rollterm::testing
