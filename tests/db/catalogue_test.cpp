// The catalogue of the plant's statements: each template renders exactly the text the terminal has always
// sent (checked against the literal texts kept by hand in terminal_statements), each value follows the rule
// of its type, and on the embedded engine each statement, prepared once and its values bound, gives the rows
// its text gives run on its own.
#include "catalogue_samples.h"
#include "frame/app_error.h"
#include "plant_fixture.h"
#include "statements/plant_statements.h"

#include <gtest/gtest.h>

#include <limits>

using namespace rollterm;
using namespace rollterm::testing;
namespace cat = rollterm::statements;

namespace {

using Rows = std::vector<QStringList>;

TEST(Catalogue, EachTemplateRendersTheTerminalsExactText) {
    for (const CatalogueSample& s : catalogueSamples())
        EXPECT_EQ(s.bound.text(), s.expected) << s.what;
}

TEST(Catalogue, EachValueFollowsTheRuleOfItsType) {
    const QString nul = QStringLiteral("a") + QChar(0) + QStringLiteral("b");
    const QString half = QStringLiteral("a") + QChar(0xD800);
    const QString pair = QStringLiteral("a") + QChar(0xD83D) + QChar(0xDE00); // a whole pair is fine
    struct Case {
        StatementValue value;
        const char* literal;
        bool faulty;
    } cases[] = {
        {StatementValue::text(QStringLiteral("O'K")), "'O''K'", false},
        {StatementValue::date(QStringLiteral("2026/12/11")), "'2026/12/11'", false},
        {StatementValue::number(QStringLiteral("-5")), "-5", false},
        {StatementValue::number(12.5), "12.5", false},
        {StatementValue::number(QStringLiteral("1 OR 1=1")), "1 OR 1=1", true},
        {StatementValue::number(QString()), "", true},
        {StatementValue::text(nul), nullptr, true},
        {StatementValue::text(half), nullptr, true},
        {StatementValue::text(pair), nullptr, false},
    };
    for (const Case& c : cases) {
        if (c.literal) {
            EXPECT_EQ(c.value.literal(), QString::fromUtf8(c.literal));
        }
        EXPECT_EQ(!c.value.fault().isEmpty(), c.faulty) << c.value.raw().toStdString();
    }
    std::int64_t whole = 0;
    EXPECT_TRUE(StatementValue::number(QStringLiteral("-9223372036854775808")).wholeNumber(whole));
    EXPECT_EQ(whole, std::numeric_limits<std::int64_t>::min());
    EXPECT_FALSE(StatementValue::number(QStringLiteral("9223372036854775808")).wholeNumber(whole));
    EXPECT_FALSE(StatementValue::number(QStringLiteral("1.0")).wholeNumber(whole));
}

TEST(Catalogue, AValueMustMatchAPlaceByName) {
    EXPECT_THROW(cat::workerList().bind({}), AppError);
    EXPECT_THROW(cat::workerList().bind({{u"team", QStringLiteral("1")}, {u"teem", QStringLiteral("1")}}),
                 AppError);
    EXPECT_THROW(StatementTemplate(QStringLiteral("bad"), QStringLiteral("SELECT {x:y}")), AppError);
}

class CatalogueOnTheEngine : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        file = dir.filePath(QStringLiteral("plant.db"));
        createFixturePlant(file);
        provider = openPlant(Engine::Embedded, file, &serverNow);
        db.SetConnection(*provider);
    }
    QTemporaryDir dir;
    QString file;
    QDateTime serverNow{QDate(2026, 12, 11), QTime(18, 29, 5, 250)};
    std::unique_ptr<ConnectionProvider> provider;
    DbAccess db;
};

TEST_F(CatalogueOnTheEngine, BoundStatementsGiveTheRowsOfTheirText) {
    for (const CatalogueSample& s : catalogueSamples()) {
        if (!s.rows) continue;
        const Rows expected = rowsAlone(*provider, s.expected, serverNow);
        EXPECT_EQ(rowsOf(db, s.bound), expected) << s.what;
        EXPECT_EQ(rowsOf(db, s.bound), expected) << "second run: " << s.what;
    }
}

TEST_F(CatalogueOnTheEngine, ABadValueIsRefusedBeforeTheStatementIsSent) {
    QStringList seen;
    db.statementObserver = [&](const QString& sql) { seen << sql; };
    const DbStatus r = db.Run(cat::rollDeletion().bind({{u"rollNumber", QStringLiteral("A01-26121101")},
                                                        {u"jobDate", QStringLiteral("2026/12/11")},
                                                        {u"machine", QStringLiteral("M0301")},
                                                        {u"shift", QStringLiteral("D")},
                                                        {u"orderSerial", QStringLiteral("1")},
                                                        {u"lot", QStringLiteral("L") + QChar(0)}}));
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.kind(), DbErrorKind::Refused);
    EXPECT_EQ(r.error().badValue, QStringLiteral("lot"));
    EXPECT_TRUE(seen.isEmpty()) << "sent: " << seen.join(u'|').toStdString();
    const DbStatus n = db.Run(cat::rollDeletion().bind({{u"rollNumber", QStringLiteral("A01-26121101")},
                                                        {u"jobDate", QStringLiteral("2026/12/11")},
                                                        {u"machine", QStringLiteral("M0301")},
                                                        {u"shift", QStringLiteral("D")},
                                                        {u"orderSerial", QStringLiteral("1 OR 1=1")},
                                                        {u"lot", QStringLiteral("L")}}));
    ASSERT_FALSE(n.ok());
    EXPECT_EQ(n.error().badValue, QStringLiteral("orderSerial"));
}

} // namespace
