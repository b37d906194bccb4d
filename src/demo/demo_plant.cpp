/*
 * Builds a demo plant database in SQLite and later tops it up for the current shift.
 * createDemoPlant creates the schema from plantSchemaStatements and has a Generator write master
 * data. It then walks every day of history shift by shift, rotating one work order per machine and
 * writing its day orders, rolls and per-lot summaries. At the end it leaves each machine's last
 * order and a few extras open and installs summary triggers. topUpDemoPlant reopens an existing
 * file, restores the Generator's counters and worker lists from its rows, and makes sure every
 * machine has an open order with a day order in the current shift. Every random choice comes from
 * the one seeded Rng inside the Generator, so the same seed, options and moment reproduce the same
 * plant, and moving any draw changes everything drawn after it.
 */
#include "demo/demo_plant.h"

#include "frame/db_tables.h"

#include <sqlite3.h>

#include <QStringList>

#include <array>
#include <cmath>
#include <map>
#include <stdexcept>
#include <vector>

namespace rollterm {

// Maps a moment to its production date and shift. The day shift D runs from 07:40 to 18:40; the
// night shift N covers the rest and belongs to the date on which it began.
ProductionShift productionShiftAt(const QDateTime& moment) {
    // Text comparison on "HH:MM", so 07:39:59 is still night and 18:40:59 still day.
    const QString hm = moment.time().toString(QStringLiteral("HH:mm"));
    QDate date = moment.date();
    QString shift = QStringLiteral("D");
    // Before 07:40 the moment is the tail of the previous evening's night shift, so 06:30 yields N
    // with the previous date.
    if (hm < u"07:40") {
        shift = QStringLiteral("N");
        date = date.addDays(-1);
    } else if (hm > u"18:40") {
        // After 18:40 the night shift has begun and keeps the same date, so 22:00 yields N with
        // that day's date.
        shift = QStringLiteral("N");
    }
    // The date uses the same yyyy/MM/dd text as dateText; callers parse it back into a QDate.
    return {date.toString(QStringLiteral("yyyy/MM/dd")), shift};
}

namespace {

// ---------------------------------------------------------------------------------------------------------
// Deterministic random numbers (SplitMix64): the same seed gives the same plant on every platform.
class Rng {
  public:
    // next advances the state by a fixed step and mixes it. Every other member calls next exactly
    // once, so each call consumes one 64-bit draw.
    explicit Rng(quint64 seed) : state_(seed) {}
    quint64 next() {
        quint64 z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Remainder of a draw, in 0..n-1; n must be positive.
    int below(int n) { return static_cast<int>(next() % static_cast<quint64>(n)); }
    // Inclusive on both ends: between(2, 4) is 2 + below(3), which is one of 2, 3 or 4.
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }
    double real(double lo, double hi) {
        // The top 53 bits of a draw divided by 2^53 give a fraction in [0, 1), so the result lies
        // in [lo, hi) and never reaches hi.
        return lo + (hi - lo) * (static_cast<double>(next() >> 11) / 9007199254740992.0);
    }
    // True with probability p: chance(0.06) holds for about six calls in a hundred.
    bool chance(double p) { return real(0, 1) < p; }
    // Uniform element of a fixed-size array, taking one draw per call.
    template <typename T, size_t N> const T& pick(const std::array<T, N>& a) { return a[below(N)]; }

  private:
    quint64 state_;
};

// ---------------------------------------------------------------------------------------------------------
// A thin layer over SQLite's interface: the generator writes hundreds of thousands of rows per year of
// history.
struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Owns one prepared statement for its whole life and finalizes it on destruction; copying is
// deleted so two owners never finalize the same handle. A prepare error throws Failure with
// SQLite's message, so a wrong table name or a wrong value count stops the build at once.
class Statement {
  public:
    Statement(sqlite3* db, const char* sql) : db_(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) throw Failure(sqlite3_errmsg(db));
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    template <typename... Args> void run(const Args&... args) {
        // Arguments bind in order to parameters 1, 2, ...; the comma fold evaluates left to right,
        // so the k-th argument lands on ?k.
        int i = 0;
        (bind(++i, args), ...);
        const int rc = sqlite3_step(stmt_);
        // Reset and clearing come before the error check, so the statement is ready for its next
        // run even after a failure. An INSERT ends in SQLITE_DONE, while a query run this way
        // stops at its first row.
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
        if (rc != SQLITE_DONE && rc != SQLITE_ROW) throw Failure(sqlite3_errmsg(db_));
    }
    // Rows of a query, every column as text.
    template <typename... Args> std::vector<QStringList> rows(const Args&... args) {
        int i = 0;
        (bind(++i, args), ...);
        std::vector<QStringList> out;
        int rc;
        // Steps until the query is exhausted; each row keeps every column as text, and a NULL
        // column comes back as an empty QString.
        while ((rc = sqlite3_step(stmt_)) == SQLITE_ROW) {
            QStringList row;
            for (int c = 0; c < sqlite3_column_count(stmt_); ++c)
                row << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt_, c)));
            out.push_back(row);
        }
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
        // Anything but SQLITE_DONE after the last row is an error, thrown only after the statement
        // has been reset.
        if (rc != SQLITE_DONE) throw Failure(sqlite3_errmsg(db_));
        return out;
    }

  private:
    void bind(int i, int v) { sqlite3_bind_int(stmt_, i, v); }
    void bind(int i, qint64 v) { sqlite3_bind_int64(stmt_, i, v); }
    void bind(int i, double v) { sqlite3_bind_double(stmt_, i, v); }
    void bind(int i, std::nullptr_t) { sqlite3_bind_null(stmt_, i); }
    void bind(int i, const QString& v) {
        // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because the UTF-8 buffer u
        // is destroyed when bind returns.
        const QByteArray u = v.toUtf8();
        sqlite3_bind_text(stmt_, i, u.constData(), static_cast<int>(u.size()), SQLITE_TRANSIENT);
    }
    // A null pointer is SQL NULL.
    void bind(int i, const char* v) {
        if (v)
            sqlite3_bind_text(stmt_, i, v, -1, SQLITE_TRANSIENT);
        else
            sqlite3_bind_null(stmt_, i);
    }

    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

class Database {
  public:
    explicit Database(const QString& file) {
        // Opens the file for reading and writing, creating it when absent. If the open fails but a
        // handle exists, its message is thrown; otherwise a fixed text is used.
        if (sqlite3_open_v2(file.toUtf8().constData(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                            nullptr) != SQLITE_OK)
            throw Failure(db_ ? sqlite3_errmsg(db_) : "cannot open the database file");
        // Waits up to 5000 ms for another connection's lock before a statement fails with
        // SQLITE_BUSY, so a top-up can wait out a concurrent writer.
        sqlite3_busy_timeout(db_, 5000);
    }
    ~Database() { sqlite3_close(db_); }
    // Runs one or more semicolon-separated statements. On failure it throws the message followed
    // by the first 60 characters of the SQL in brackets, so the failing statement can be found.
    void exec(const QString& sql) {
        char* message = nullptr;
        if (sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK) {
            const std::string text = message ? message : "error";
            sqlite3_free(message);
            throw Failure(text + " [" + sql.left(60).toStdString() + "]");
        }
    }
    sqlite3* handle() const { return db_; }

  private:
    sqlite3* db_ = nullptr;
};

// ---------------------------------------------------------------------------------------------------------
// Master data

struct MachineGroup {
    const char* section;
    const char* letter;
    // first is the number of the group's first machine name, and count is how many consecutive
    // names follow: {"06", "C", 21, 4} makes C21 to C24.
    int first, count;
};
// Groups of one initial letter fill a column of ten; "A" runs over into the next column; section 06 keeps its
// "D" machines in the column of the "C" machines.
constexpr std::array<MachineGroup, 12> kMachineGroups{{
    {"01", "A", 1, 12},
    {"01", "B", 1, 5},
    {"02", "C", 1, 8},
    {"03", "E", 1, 6},
    {"03", "F", 1, 4},
    {"04", "G", 1, 5},
    {"05", "H", 1, 6},
    {"05", "K", 1, 2},
    {"06", "C", 21, 4},
    {"06", "D", 21, 4},
    {"06", "J", 1, 2},
    {"07", "M", 1, 2},
}};

// Teams are kept in section order: through Machine::sectionIndex, team t staffs the machines of
// section t + 1. workers is the number of active employees created for it.
struct Team {
    const char* code;
    int workers;
};
constexpr std::array<Team, 7> kTeams{
    {{"3011", 45}, {"3012", 14}, {"3013", 12}, {"3021", 10}, {"3022", 9}, {"3023", 8}, {"3031", 6}}};

// sellable becomes the third column of TSL15. Only 0007 has N, and it is absent from
// kOrderCustomers, so no order is ever placed for it.
struct Customer {
    const char* code;
    const char* name;
    const char* sellable;
};
constexpr std::array<Customer, 7> kCustomers{{{"0001", "한빛섬유", "Y"},
                                              {"0002", "대양무역", "Y"},
                                              {"0003", "세진텍스", "Y"},
                                              {"0004", "동양니트", "Y"},
                                              {"0005", "미래패션", "Y"},
                                              {"0006", "성원어패럴", "Y"},
                                              {"0007", "보류상사", "N"}}};
// The customers that work orders and delivery steps draw from; department i pairs entry i with
// kBuyers[i].
constexpr std::array<const char*, 6> kOrderCustomers{"0001", "0002", "0003", "0004", "0005", "0006"};

struct Buyer {
    const char* code;
    const char* name;
};
constexpr std::array<Buyer, 6> kBuyers{{{"B001", "NORTHWIND"},
                                        {"B002", "KESTREL"},
                                        {"B003", "BLUE HARBOR"},
                                        {"B004", "MAPLE LANE"},
                                        {"B005", "SUNDOWN"},
                                        {"B006", "TIDEWATER"}}};

// group matches a code inserted into MK_TEXTILE_GROUP. needles is copied into the worksheet, roll
// order and day order rows.
struct Fabric {
    const char* name;
    const char* group;
    int needles;
};
constexpr std::array<Fabric, 10> kFabrics{{{"싱글져지 30수", "10", 2640},
                                           {"인터록 40수", "10", 3024},
                                           {"리브 2x1", "10", 1800},
                                           {"피케", "10", 2112},
                                           {"쭈리", "10", 2640},
                                           {"폴리 스판 싱글", "20", 2640},
                                           {"양면 메쉬", "40", 2112},
                                           {"레이온 후라이스", "30", 1800},
                                           {"텐셀 싱글", "30", 2640},
                                           {"기모 쭈리", "20", 2112}}};
constexpr std::array<const char*, 8> kCombos{"네이비", "블랙", "화이트",   "멜란지 그레이",
                                             "레드",   "차콜", "아이보리", "스카이블루"};
constexpr std::array<const char*, 20> kSurnames{"김", "이", "박", "최", "정", "강", "조", "윤", "장", "임",
                                                "한", "오", "서", "신", "권", "황", "안", "송", "류", "홍"};
constexpr std::array<const char*, 20> kGiven{"민", "서", "지", "현", "준", "영", "수", "호", "진", "우",
                                             "성", "희", "경", "숙", "철", "혜", "동", "은", "재", "하"};
constexpr std::array<const char*, 5> kMemos{"납기 엄수", "색상 확인 후 출고", "1차 선출고", "검단 후 포장",
                                            "샘플 확인 요망"};

struct Machine {
    QString code, name, section;
    int sectionIndex = 0; // 0..6
};

// Expands kMachineGroups into 60 machines in table order. That position is the machine index used
// by extraOpenOrders and by the per-machine vectors in createDemoPlant.
std::vector<Machine> machines() {
    std::vector<Machine> out;
    std::map<QString, int> perSection;
    for (const MachineGroup& g : kMachineGroups) {
        for (int k = 0; k < g.count; ++k) {
            Machine m;
            m.section = QLatin1String(g.section);
            m.sectionIndex = m.section.toInt() - 1;
            // Codes count per section across letters. In section 01, A01..A12 get M0101..M0112 and
            // B01..B05 then get M0113..M0117, so a code never repeats, even where two sections
            // share the letter C.
            m.code =
                QStringLiteral("M%1%2").arg(m.section).arg(++perSection[m.section], 2, 10, QLatin1Char('0'));
            // Names keep the group's own numbering, so section 06 names its machines C21..C24,
            // D21..D24, J01 and J02, while their codes run M0601..M0610.
            m.name = QLatin1String(g.letter) + QStringLiteral("%1").arg(g.first + k, 2, 10, QLatin1Char('0'));
            out.push_back(m);
        }
    }
    return out;
}

// Production dates are stored as yyyy/MM/dd text, which sorts in date order; the >= comparison in
// topUpDemoPlant relies on that.
QString dateText(const QDate& d) {
    return d.toString(QStringLiteral("yyyy/MM/dd"));
}
// Millisecond timestamps, used for order insert times and roll times.
QString stamp(const QDateTime& t) {
    return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

// ---------------------------------------------------------------------------------------------------------
// The generator: work orders with everything that hangs on them.

struct WorkOrder {
    Machine machine;
    // Per-machine order number starting at 1; in createDemoPlant, 0 marks a machine slot with no
    // order yet.
    int serl = 0;
    QString po, com, style, smpNo, bodyGubun, worker, ipt;
    int fabric = 0, combo = 0;
    double rpm = 25;
    // Lot numbers of the order; rolls cycle through them as counter grows.
    QStringList lots;
    QDate start;
    QDateTime insDate;
    // Shifts of history this order still runs before it is closed and replaced.
    int shiftsLeft = 0;
    // Billed kg summed over all rolls written for the order; it becomes the ordered quantity when
    // the order closes.
    double produced = 0;
    // Starts at 1000..5000, grows by 280..420 per roll and decides each roll's lot.
    int counter = 0;
};

// Holds the Rng, the active workers per team and the running PO, lot and sample numbers, and turns
// WorkOrder values into rows. writeMasterData or loadState must fill the worker lists before
// newOrder is called. prepare must run before writeOrder, writeDayOrder, writeRolls and addLots
// are used with the database.
class Generator {
  public:
    Generator(Database& db, quint64 seed) : db_(db), rng_(seed) {}

    void writeMasterData() {
        Statement machine(db_.handle(), "INSERT INTO MK_MACHINE VALUES (?, ?, ?, 'Y')");
        for (const Machine& m : machines())
            machine.run(m.code, m.name, m.section);
        // A retired machine: never on a button.
        machine.run("M0599", "Z99", "05");
        // The insert always writes 'Y', so the flag is cleared afterwards; machines() does not
        // list M0599, so no order is ever made for it.
        db_.exec(QStringLiteral("UPDATE MK_MACHINE SET USE_YN = 'N' WHERE MACH_CODE = 'M0599'"));

        Statement customer(db_.handle(), "INSERT INTO TSL15 VALUES (?, ?, ?, 'Y')");
        for (const Customer& c : kCustomers)
            customer.run(c.code, c.name, c.sellable);
        Statement buyer(db_.handle(), "INSERT INTO MK_BUYER VALUES (?, ?)");
        for (const Buyer& b : kBuyers)
            buyer.run(b.code, b.name);
        Statement dept(db_.handle(), "INSERT INTO MK_DEPT VALUES (?, ?, ?, ?)");
        // Six departments, D01..D06, each pairing kOrderCustomers[i] with kBuyers[i] and a code
        // cycling V1, V2, V3, V1, V2, V3.
        for (int i = 0; i < 6; ++i)
            dept.run(QStringLiteral("D%1").arg(i + 1, 2, 10, QLatin1Char('0')), kOrderCustomers[i],
                     kBuyers[i].code, QStringLiteral("V%1").arg(i % 3 + 1));
        db_.exec(QStringLiteral(
            "INSERT INTO MK_TEXTILE_GROUP VALUES ('10', '면', '01'), ('20', '폴리에스터', '02'), "
            "('30', '레이온', '03'), ('40', '기능성', '04')"));
        db_.exec(QStringLiteral(
            "INSERT INTO TCF011 VALUES ('30', '20', '01', '몸판'), ('30', '20', '02', '소매'), "
            "('30', '20', '03', '카라')"));

        Statement employee(db_.handle(), "INSERT INTO TCFUSER VALUES (?, ?, ?, ?)");
        int number = 0;
        // Employees are numbered from E0001 across all teams. Each team gets workers + 1, so 104
        // are active and 7 have left, 111 in all; each name takes three draws.
        for (size_t t = 0; t < kTeams.size(); ++t) {
            for (int k = 0; k < kTeams[t].workers + 1; ++k) {
                const QString code = QStringLiteral("E%1").arg(++number, 4, 10, QLatin1Char('0'));
                const QString name = QString::fromUtf8(rng_.pick(kSurnames)) +
                                     QString::fromUtf8(rng_.pick(kGiven)) +
                                     QString::fromUtf8(rng_.pick(kGiven));
                // The last of each team has left (USE_OX '1').
                employee.run(code, name, kTeams[t].code, k < kTeams[t].workers ? "0" : "1");
                // Only active employees are kept for assignment to orders.
                if (k < kTeams[t].workers) teamWorkers_[t].push_back(code);
            }
        }
    }

    // Rebuilds in memory what writeMasterData and earlier runs produced, so a top-up continues the
    // numbering instead of reusing it.
    void loadState() {
        // Workers per team, and the next free numbers, from an existing plant.
        Statement workers(db_.handle(),
                          "SELECT TEAM_CODE, EMP_CODE FROM TCFUSER WHERE USE_OX = '0' ORDER BY EMP_CODE");
        for (const QStringList& r : workers.rows())
            for (size_t t = 0; t < kTeams.size(); ++t)
                if (r[0] == QLatin1String(kTeams[t].code)) teamWorkers_[t].push_back(r[1]);
        Statement count(db_.handle(), "SELECT COUNT(*) FROM MK_JSTYLE");
        // Each order writes one MK_JSTYLE row, so the row count is the last PO number used: with
        // 250 rows, the next PO is P0000251.
        poSeq_ = count.rows()[0][0].toInt();
        // Likewise, there is one MK_LOT_IPHA row per lot and one SMP_MAIN row per sample.
        Statement lots(db_.handle(), "SELECT COUNT(*) FROM MK_LOT_IPHA");
        lotSeq_ = lots.rows()[0][0].toInt();
        Statement samples(db_.handle(), "SELECT COUNT(*) FROM SMP_MAIN");
        smpSeq_ = samples.rows()[0][0].toInt();
    }

    // Draws a new order's data without writing anything; besides the Rng, only the PO, sample and
    // lot counters advance. sample forces a sample order, and a positive lotCount fixes the number
    // of lots instead of drawing 2 to 4.
    WorkOrder newOrder(const Machine& m, int serl, const QDate& start, const QDateTime& insDate,
                       bool sample = false, int lotCount = 0) {
        WorkOrder o;
        o.machine = m;
        o.serl = serl;
        o.po = QStringLiteral("P%1").arg(++poSeq_, 7, 10, QLatin1Char('0'));
        o.com = QLatin1String(rng_.pick(kOrderCustomers));
        o.fabric = rng_.below(static_cast<int>(kFabrics.size()));
        o.combo = rng_.below(static_cast<int>(kCombos.size()));
        // Short-circuit: a forced sample makes no chance draw, which shifts every later draw
        // compared with an unforced order.
        if (sample || rng_.chance(0.06)) {
            o.style = QStringLiteral("샘플");
            o.smpNo = QStringLiteral("S%1").arg(++smpSeq_, 6, 10, QLatin1Char('0'));
            o.bodyGubun = QStringLiteral("0%1").arg(rng_.between(1, 3));
        } else {
            o.style = QStringLiteral("ST-%1").arg(rng_.between(100, 999));
        }
        // Section 01 machines take workers of team 3011, section 02 of team 3012, and so on. An
        // empty team leaves the worker empty.
        const auto& team = teamWorkers_[m.sectionIndex];
        o.worker = team.empty() ? QString() : team[rng_.below(static_cast<int>(team.size()))];
        o.ipt = QStringLiteral("0%1").arg(rng_.between(1, 4));
        o.rpm = rng_.between(22, 30);
        o.start = start;
        o.insDate = insDate;
        // The order runs 6 to 14 shifts of history before createDemoPlant closes it.
        o.shiftsLeft = rng_.between(6, 14);
        o.counter = rng_.between(1000, 5000);
        const int lots = lotCount > 0 ? lotCount : rng_.between(2, 4);
        for (int k = 0; k < lots; ++k)
            o.lots << QStringLiteral("Y%1").arg(++lotSeq_, 6, 10, QLatin1Char('0'));
        return o;
    }

    // The rows of a work order other than its day orders and rolls; orderKg is the ordered quantity.
    void writeOrder(const WorkOrder& o, bool open, double orderKg, const QDate& today) {
        // Inserts the style, worksheet, pattern, optional sample, lot, roll-order and step rows.
        // open decides HIDE_YN, and today decides which deliveries count as shipped.
        const Fabric& f = kFabrics[o.fabric];
        const QString buyer = QLatin1String(kBuyers[rng_.below(static_cast<int>(kBuyers.size()))].code);
        const bool sample = !o.smpNo.isEmpty();
        // The style row carries the start date and a date five days earlier; about 2% of orders
        // get Y in the last column.
        style_.run(o.po, o.com, o.style, "Y", dateText(o.start), dateText(o.start.addDays(-5)),
                   rng_.chance(0.02) ? "Y" : "N");
        worksheet_.run(o.po, o.com, QString::fromUtf8(f.name), f.group, o.style, buyer, "V1", f.needles);
        pattern_.run(o.po, o.com, QString::fromUtf8(kCombos[o.combo]), orderKg);
        if (sample) {
            sampleMain_.run(o.smpNo, QStringLiteral("SMP-%1").arg(o.smpNo.mid(1)));
            sampleReq_.run(o.smpNo, o.bodyGubun, QString::fromUtf8(f.name), orderKg);
            samplePattern_.run(o.smpNo, o.bodyGubun, QString::fromUtf8(kCombos[o.combo]));
        }
        // Each lot is entered with a quantity of 300 to 1200 in steps of 100.
        for (const QString& lot : o.lots)
            lot_.run(o.com, o.po, lot, dateText(o.start), rng_.between(3, 12) * 100.0);
        // Closed orders 'Y'; open ones NULL or 'N', as the plant's order programs leave them.
        const char* hidden = open ? (rng_.chance(0.5) ? "N" : nullptr) : "Y";
        // The roll order records the first lot, the insert time and the worker chosen by newOrder.
        rollOrder_.run(o.machine.code, o.po, o.com, o.serl, o.smpNo, o.bodyGubun, o.lots.first(), f.needles,
                       stamp(o.insDate), hidden, o.ipt, o.worker);
        // Requirement data: knitting (1) and dyeing (2) steps with their delivery dates and shipments.
        for (int step = 1; step <= 2; ++step) {
            // Step 1 is due 15 days after the start, step 2 after 30.
            const QDate delivery = o.start.addDays(step == 1 ? 15 : 30);
            step_.run(o.po, o.com, step, rng_.chance(0.4) ? QString::fromUtf8(rng_.pick(kMemos)) : QString(),
                      dateText(delivery), rng_.pick(kOrderCustomers), rng_.pick(kOrderCustomers));
            // A delivery more than a week past is fully shipped in two parts, 60% three days early
            // and the rest on the day: 830 kg ships 498, then 332.
            if (delivery < today.addDays(-7)) {
                const double first = std::round(orderKg * 0.6);
                ship_.run(o.po, o.com, step, dateText(delivery.addDays(-3)), first);
                ship_.run(o.po, o.com, step, dateText(delivery), orderKg - first);
            } else if (o.start < today && rng_.chance(0.6)) {
                const double part = std::round(orderKg * rng_.real(0.1, 0.4));
                ship_.run(o.po, o.com, step, dateText(rng_.chance(0.5) ? today : today.addDays(-1)), part);
            }
        }
    }

    // One day-order row per shift: rpm and rpm − 1, the current counter, a label O plus serl, and
    // a quantity of 380 to 460, rounded.
    void writeDayOrder(const WorkOrder& o, const QString& date, const QString& shift) {
        const Fabric& f = kFabrics[o.fabric];
        dayOrder_.run(date, shift, o.machine.code, o.po, o.com, o.serl, f.group, o.rpm, o.rpm - 1, o.counter,
                      20, QStringLiteral("O%1").arg(o.serl), o.worker, "RUN", std::round(rng_.real(380, 460)),
                      o.smpNo, o.bodyGubun, f.needles);
    }

    // Rolls of one shift; returns their billed weight.
    double writeRolls(WorkOrder& o, const QDate& date, const QString& shift, int count, int& sequence) {
        const QString day = dateText(date);
        // Day rolls are timed from 07:40 and night rolls from 18:41, matching the boundaries of
        // productionShiftAt.
        const QDateTime begin =
            shift == u"D" ? QDateTime(date, QTime(7, 40)) : QDateTime(date, QTime(18, 41));
        std::map<QString, double> perLot;
        double total = 0;
        for (int k = 0; k < count; ++k) {
            // A roll number is the machine name, the date as yyMMdd and a two-digit sequence. The
            // caller shares that sequence between both shifts of a day, so night rolls continue
            // after the day's last.
            const QString rollNo = o.machine.name + u'-' + date.toString(QStringLiteral("yyMMdd")) +
                                   QStringLiteral("%1").arg(++sequence, 2, 10, QLatin1Char('0'));
            // The lot follows the counter before this roll adds to it: 2999 picks lots[0] and
            // 3000–5999 picks lots[1], wrapping round the list.
            const QString lot = o.lots[(o.counter / 3000) % o.lots.size()];
            const double real = std::round(rng_.real(18, 25) * 100) / 100;
            // The real weight is 18–25 kg to two decimals. The billed weight adds 0.09 and
            // truncates to tenths, so 21.37 becomes floor(214.6) / 10 = 21.4.
            const double billed = std::floor((real + 0.09) * 10) / 10;
            o.counter += rng_.between(280, 420);
            // Roll k is stamped 20 minutes in plus its share of 660 minutes: with 4 rolls, at 20,
            // 185, 350 and 515 minutes after the shift start.
            roll_.run(day, o.machine.code, o.serl, shift, rollNo, lot, o.rpm - 1, o.counter, billed, real,
                      o.ipt, o.worker, stamp(begin.addSecs(60 * (k * 660 / std::max(count, 1) + 20))),
                      o.worker);
            perLot[lot] += billed;
            total += billed;
        }
        // The per-lot sums are written here directly because createDemoPlant installs the summary
        // triggers only after generation.
        for (const auto& [lot, kg] : perLot)
            lotSummary_.run(day, o.machine.code, o.serl, shift, lot, kg);
        o.produced += total;
        return total;
    }

    // Appends fresh lot numbers until the order holds total lots; it does nothing if the order
    // already has that many.
    void addLots(WorkOrder& o, int total) {
        while (o.lots.size() < total)
            o.lots << QStringLiteral("Y%1").arg(++lotSeq_, 6, 10, QLatin1Char('0'));
    }

    // Prepares each insert once the schema exists; the literal values in the SQL fill columns the
    // generator keeps constant.
    void prepare() {
        auto* h = db_.handle();
        style_.emplace(h, "INSERT INTO MK_JSTYLE VALUES (?, ?, ?, ?, ?, ?, ?)");
        worksheet_.emplace(h, "INSERT INTO MK_WORKSHEET VALUES (?, ?, 1, ?, ?, ?, ?, ?, ?)");
        pattern_.emplace(h, "INSERT INTO MK_WS_PATTERN VALUES (?, ?, 1, 1, ?, ?)");
        sampleMain_.emplace(h, "INSERT INTO SMP_MAIN VALUES (?, ?)");
        sampleReq_.emplace(h, "INSERT INTO SMP_REQ VALUES (?, ?, 1, ?, ?)");
        samplePattern_.emplace(h, "INSERT INTO SMP_PATTERN VALUES (?, ?, 1, ?)");
        lot_.emplace(h, "INSERT INTO MK_LOT_IPHA VALUES (?, ?, 1, 1, ?, ?, ?)");
        rollOrder_.emplace(
            h, "INSERT INTO MK_ROLL_ORDER VALUES (?, ?, ?, 1, 1, ?, ?, ?, ?, ?, 10, 20, 8, 1, ?, ?, ?, ?)");
        step_.emplace(h, "INSERT INTO MK_WS_STYLE VALUES (?, ?, 1, ?, ?, ?, ?, ?)");
        ship_.emplace(h, "INSERT INTO MK_WS_SHIP VALUES (?, ?, 1, ?, 1, ?, ?)");
        dayOrder_.emplace(
            h,
            "INSERT INTO MK_DAY_ORDER VALUES (?, ?, ?, ?, ?, 1, 1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        roll_.emplace(h, "INSERT INTO MK_DAYMAKE VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        lotSummary_.emplace(h, "INSERT OR REPLACE INTO MK_DAYMAKE_MAIN VALUES (?, ?, ?, ?, ?, ?)");
    }

    // Lets the build loop draw from the same sequence, so the whole plant stays on one seed.
    Rng& rng() { return rng_; }

  private:
    // A statement prepared once the schema exists.
    struct Prepared {
        std::unique_ptr<Statement> s;
        // Emplacing again destroys, and so finalizes, the previous statement.
        void emplace(sqlite3* h, const char* sql) { s = std::make_unique<Statement>(h, sql); }
        template <typename... A> void run(const A&... a) { s->run(a...); }
    };

    Database& db_;
    Rng rng_;
    // Active employee codes per team, indexed like kTeams and by Machine::sectionIndex.
    std::array<std::vector<QString>, 7> teamWorkers_;
    // The last PO, lot and sample numbers handed out; the next one is one higher.
    int poSeq_ = 0, lotSeq_ = 0, smpSeq_ = 0;
    Prepared style_, worksheet_, pattern_, sampleMain_, sampleReq_, samplePattern_, lot_, rollOrder_, step_,
        ship_, dayOrder_, roll_, lotSummary_;
};

// In a plant the summary program keeps MK_DAYMAKE_MAIN, the weight per lot of a day order, and the shift list
// shows a roll only when its lot has a row there. The demo plant has no summary program: these triggers do
// its work, so every roll saved, corrected or deleted on the terminal is summed into its lot at once. They
// live only in the demo database; the plant schema never has them.
void keepLotSummaries(Database& db) {
    // Rebuilds the summary row of one lot of a day order from its rolls (no rolls left: no row).
    const auto refresh = [](const char* row) {
        // %1 is NEW or OLD. The lot's row is deleted, then reinserted as the sum of MK_DAYMAKE
        // weights for that date, machine, order, shift and lot. With no rolls left the SELECT
        // yields nothing, so the row stays deleted.
        return QStringLiteral(
                   "DELETE FROM MK_DAYMAKE_MAIN WHERE JOB_DATE = %1.JOB_DATE AND MACH_CODE = %1.MACH_CODE "
                   "AND ORD_SERL = %1.ORD_SERL AND DAY_GUBUN = %1.DAY_GUBUN AND LOT_NO = %1.LOT_NO; "
                   "INSERT INTO MK_DAYMAKE_MAIN (JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN, LOT_NO, WEIGHT) "
                   "SELECT JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN, LOT_NO, SUM(WEIGHT) FROM MK_DAYMAKE "
                   "WHERE MACH_CODE = %1.MACH_CODE AND JOB_DATE = %1.JOB_DATE AND ORD_SERL = %1.ORD_SERL "
                   "AND DAY_GUBUN = %1.DAY_GUBUN AND LOT_NO = %1.LOT_NO "
                   "GROUP BY JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN, LOT_NO; ")
            .arg(QLatin1String(row));
    };
    // IF NOT EXISTS lets topUpDemoPlant call this on a plant that already has the triggers.
    db.exec(QStringLiteral("CREATE TRIGGER IF NOT EXISTS DEMO_LOT_SUMMARY_INSERT AFTER INSERT ON MK_DAYMAKE "
                           "WHEN NEW.LOT_NO IS NOT NULL BEGIN ") +
            refresh("NEW") + QStringLiteral("END"));
    // An update refreshes the old key and then the new one, so a roll moved to another lot or
    // shift leaves both sums right. A NULL lot matches nothing under =, so that half does nothing.
    db.exec(QStringLiteral("CREATE TRIGGER IF NOT EXISTS DEMO_LOT_SUMMARY_UPDATE AFTER UPDATE ON MK_DAYMAKE "
                           "BEGIN ") +
            refresh("OLD") + refresh("NEW") + QStringLiteral("END"));
    db.exec(QStringLiteral("CREATE TRIGGER IF NOT EXISTS DEMO_LOT_SUMMARY_DELETE AFTER DELETE ON MK_DAYMAKE "
                           "WHEN OLD.LOT_NO IS NOT NULL BEGIN ") +
            refresh("OLD") + QStringLiteral("END"));
}

// Open orders beyond the running one, by machine position: A01 has seven in all, every fourth machine two.
int extraOpenOrders(size_t machineIndex) {
    // Index 0 (A01) gets six extras and indexes 3, 7, 11, ... one each; the rest get none.
    if (machineIndex == 0) return 6;
    return machineIndex % 4 == 3 ? 1 : 0;
}

} // namespace

// Builds a new plant in file and returns true, or returns false with error set; report, when
// given, receives the counts. The build is one transaction, so a failure commits no plant tables.
bool createDemoPlant(const QString& file, const DemoPlantOptions& options, QString* error,
                     DemoPlantReport* report) {
    try {
        Database db(file);
        // WAL with synchronous OFF speeds up the bulk insert; synchronous is set back to NORMAL at
        // the end.
        db.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        db.exec(QStringLiteral("PRAGMA synchronous=OFF"));
        {
            // A file that already has MK_DAYMAKE is refused, so an existing plant is not written
            // over.
            Statement existing(db.handle(), "SELECT COUNT(*) FROM sqlite_master WHERE name = 'MK_DAYMAKE'");
            if (existing.rows()[0][0] != u"0") throw Failure("the file already holds a plant");
        }
        db.exec(QStringLiteral("BEGIN"));
        for (const QString& s : plantSchemaStatements())
            db.exec(s);

        const ProductionShift current = productionShiftAt(options.now);
        // today is the production date, not the calendar date: at 02:00 it is the previous day,
        // whose night shift is current.
        const QDate today = QDate::fromString(current.date, QStringLiteral("yyyy/MM/dd"));
        // A negative historyDays counts as zero, leaving only today.
        const QDate first = today.addDays(-std::max(0, options.historyDays));
        Generator g(db, options.seed);
        // Master data comes first because newOrder picks workers from the lists writeMasterData
        // fills.
        g.writeMasterData();
        g.prepare();

        const std::vector<Machine> all = machines();
        // One running order per machine, indexed like all; serl 0 means none yet.
        std::vector<WorkOrder> running(all.size());
        std::vector<int> nextSerl(all.size(), 0);
        DemoPlantReport r;
        r.productionDate = current.date;
        r.shift = current.shift;
        r.machines = static_cast<int>(all.size());

        for (QDate d = first; d <= today; d = d.addDays(1)) {
            // Roll sequences restart each day per machine and carry over from the day shift into
            // the night shift.
            std::vector<int> sequence(all.size(), 0);
            for (const QString& shift : {QStringLiteral("D"), QStringLiteral("N")}) {
                // The current shift is the last one generated: the loop breaks after it, so no
                // future shift gets rows.
                const bool now = d == today && shift == current.shift;
                for (size_t m = 0; m < all.size(); ++m) {
                    WorkOrder& o = running[m];
                    // At a shift boundary, the finished order is written closed with production
                    // rounded up to 10 kg as its quantity (1234.5 becomes 1240). A new order with
                    // the next serl then starts, inserted ten minutes before the shift begins.
                    if (o.serl == 0 || o.shiftsLeft == 0) {
                        if (o.serl != 0) {
                            g.writeOrder(o, false, std::ceil(o.produced / 10) * 10, today);
                            ++r.workOrders;
                        }
                        const QDateTime ins(d, shift == u"D" ? QTime(7, 30) : QTime(18, 30));
                        o = g.newOrder(all[m], ++nextSerl[m], d, ins);
                    }
                    g.writeDayOrder(o, dateText(d), shift);
                    ++r.dayOrders;
                    // The current shift gets a quarter of the usual rolls (12 becomes 3); past
                    // shifts vary by up to two either way but keep at least one.
                    const int count = now ? options.rollsPerShift / 4
                                          : std::max(1, options.rollsPerShift + g.rng().between(-2, 2));
                    g.writeRolls(o, d, shift, count, sequence[m]);
                    r.rolls += count;
                    // Decrementing after the shift means an order drawn with shiftsLeft 6 runs
                    // exactly six shifts.
                    --o.shiftsLeft;
                }
                if (now) break;
            }
        }
        // The running orders stay open; some machines have more open orders, taken up later in the shift.
        for (size_t m = 0; m < all.size(); ++m) {
            WorkOrder& o = running[m];
            const double remaining =
                m == 1 ? -15 : g.rng().between(30, 150) * 10.0; // A02's order is over-produced
            if (m == 2) g.addLots(o, 45); // A03's order has more than 20 lots: the lot picker pages
            // Other machines are ordered 300 to 1500 kg above their production. The quantity is
            // never below 10 kg, and for A02 it is produced − 15.
            g.writeOrder(o, true, std::max(10.0, o.produced + remaining), today);
            ++r.workOrders;
            ++r.openOrders;
            for (int k = 0; k < extraOpenOrders(m); ++k) {
                // Extras are inserted 30, 29, 28, ... minutes before now, in serl order.
                const QDateTime ins = options.now.addSecs(-60 * (30 - k));
                WorkOrder extra = g.newOrder(all[m], ++nextSerl[m], today, ins, m == 0 && k == 1);
                // A01's second extra is forced to be a sample, and its third goes to customer
                // 0002; that is set after newOrder, so only the written rows change.
                if (m == 0 && k == 2) extra.com = QStringLiteral("0002");
                g.writeOrder(extra, true, g.rng().between(40, 120) * 10.0, today);
                // Extras get a day order in the current shift but no rolls.
                g.writeDayOrder(extra, current.date, current.shift);
                ++r.workOrders;
                ++r.openOrders;
                ++r.dayOrders;
            }
        }
        // Triggers come after the bulk insert, since writeRolls already wrote the summaries.
        keepLotSummaries(db);
        db.exec(QStringLiteral("COMMIT"));
        // ANALYZE gathers planner statistics on the finished tables after the commit.
        db.exec(QStringLiteral("ANALYZE"));
        db.exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
        if (report) *report = r;
        return true;
    } catch (const std::exception& e) {
        if (error) *error = QString::fromUtf8(e.what());
        return false;
    }
}

// Brings an existing plant up to the current shift without adding history. Every machine ends with
// at least one open order, and each open order with a day order in the current shift. A second run
// in the same shift adds no day orders.
bool topUpDemoPlant(const QString& file, const QDateTime& now, quint64 seed, QString* error,
                    DemoPlantReport* report) {
    try {
        Database db(file);
        const ProductionShift current = productionShiftAt(now);
        const QDate today = QDate::fromString(current.date, QStringLiteral("yyyy/MM/dd"));
        DemoPlantReport r;
        r.productionDate = current.date;
        r.shift = current.shift;
        // BEGIN IMMEDIATE takes the write lock before any reads, so the counts loadState reads
        // cannot change before COMMIT.
        db.exec(QStringLiteral("BEGIN IMMEDIATE"));
        // Mixing in the time in seconds gives each top-up fresh draws, while the same seed and
        // moment still reproduce them.
        Generator g(db, seed ^ static_cast<quint64>(now.toSecsSinceEpoch()));
        g.loadState();
        g.prepare();

        // A NULL HIDE_YN counts as open, as does N.
        Statement openOrders(
            db.handle(), "SELECT SERL FROM MK_ROLL_ORDER WHERE MACH_CODE = ? AND IFNULL(HIDE_YN, '') <> 'Y'");
        // Yields 0 for a machine with no orders, so its first serl is 1.
        Statement lastSerl(db.handle(), "SELECT IFNULL(MAX(SERL), 0) FROM MK_ROLL_ORDER WHERE MACH_CODE = ?");
        Statement hasDayOrder(db.handle(),
                              "SELECT COUNT(*) FROM MK_DAY_ORDER WHERE ORDER_DATE = ? AND MACH_CODE = ? "
                              "AND ORD_SERL = ? AND DAY_GUBUN = ?");
        // A new day order repeats the order's most recent plan, or the order's own data when it has none.
        Statement copyDayOrder(
            db.handle(),
            "INSERT INTO MK_DAY_ORDER SELECT ?1, ?2, R.MACH_CODE, R.PO_NO, R.COM_CODE, R.WS_SERL, R.NAME_NO, "
            "R.SERL, "
            "IFNULL(P.TG_CODE, W.TG_CODE), IFNULL(P.TGT_RPM, 25), IFNULL(P.RPM, 24), IFNULL(P.THIS_COUNT, "
            "1000), 20, "
            "'O' || R.SERL, R.WORK_ID, 'RUN', IFNULL(P.ORDER_KG, 400), R.SMP_NO, R.BODY_GUBUN, R.CHIM_SU "
            "FROM MK_ROLL_ORDER R LEFT JOIN MK_WORKSHEET W ON W.PO_NO = R.PO_NO AND W.COM_CODE = R.COM_CODE "
            "AND "
            "W.WS_SERL = R.WS_SERL LEFT JOIN MK_DAY_ORDER P ON P.ROWID = (SELECT X.ROWID FROM MK_DAY_ORDER X "
            "WHERE "
            "X.MACH_CODE = R.MACH_CODE AND X.ORD_SERL = R.SERL ORDER BY X.ORDER_DATE DESC, X.DAY_GUBUN LIMIT "
            "1) "
            "WHERE R.MACH_CODE = ?3 AND R.SERL = ?4");

        // M0599 is not in machines(), so the retired machine is never given an order here.
        const std::vector<Machine> all = machines();
        r.machines = static_cast<int>(all.size());
        for (const Machine& m : all) {
            std::vector<QStringList> open = openOrders.rows(m.code);
            // A machine with no open order gets a fresh one; the query then runs again so the new
            // order is picked up below.
            if (open.empty()) {
                const int serl = lastSerl.rows(m.code)[0][0].toInt() + 1;
                WorkOrder o = g.newOrder(m, serl, today, now);
                g.writeOrder(o, true, g.rng().between(40, 120) * 10.0, today);
                ++r.workOrders;
                open = openOrders.rows(m.code);
            }
            for (const QStringList& row : open) {
                ++r.openOrders;
                const int serl = row[0].toInt();
                // An open order that already has a day order for this date and shift is skipped.
                if (hasDayOrder.rows(current.date, m.code, serl, current.shift)[0][0] != u"0") continue;
                // The copy takes the order's latest day order, by date descending and then
                // DAY_GUBUN ascending. When none exists it falls back to the worksheet group, rpm
                // 25 and 24, counter 1000 and 400 kg.
                copyDayOrder.run(current.date, current.shift, m.code, serl);
                ++r.dayOrdersAdded;
            }
        }
        // Lot summaries of the last two production dates, from the rolls as they stand.
        const QString from = dateText(today.addDays(-1));
        // Summaries for the production dates of yesterday and today are rebuilt from the rolls;
        // the text comparison works because yyyy/MM/dd sorts by date.
        db.exec(QStringLiteral("DELETE FROM MK_DAYMAKE_MAIN WHERE JOB_DATE >= '%1'").arg(from));
        db.exec(QStringLiteral(
                    "INSERT INTO MK_DAYMAKE_MAIN SELECT JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN, LOT_NO, "
                    "SUM(WEIGHT) FROM MK_DAYMAKE WHERE JOB_DATE >= '%1' AND LOT_NO IS NOT NULL "
                    "GROUP BY JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN, LOT_NO")
                    .arg(from));
        keepLotSummaries(db); // a plant made before the triggers existed gets them here
        db.exec(QStringLiteral("COMMIT"));
        if (report) *report = r;
        return true;
    } catch (const std::exception& e) {
        if (error) *error = QString::fromUtf8(e.what());
        return false;
    }
}

} // namespace rollterm
