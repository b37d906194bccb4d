// The catalogue of the plant's statements: each template renders exactly the text the terminal has always
// sent (the literal texts of catalogue_samples), each value follows the rule of its type, each shape of a
// joined statement is prepared under a name of its own, and on the embedded engine each statement, prepared
// once and its values bound, gives the rows its text gives run on its own.
#include "catalogue_samples.h"
#include "frame/app_error.h"
#include "plant_fixture.h"
#include "statements/plant_statements.h"
#include "statements/requirement_statements.h"

#include <gtest/gtest.h>

#include <limits>

using namespace rollterm;
using namespace rollterm::testing;
namespace cat = rollterm::statements;

namespace {

using Rows = std::vector<QStringList>;

// Each sample's rendered text must equal its recorded literal character for character; the
// sample's label names whichever case differs.
TEST(Catalogue, EachTemplateRendersTheTerminalsExactText) {
    for (const CatalogueSample& s : catalogueSamples())
        EXPECT_EQ(s.bound.text(), s.expected) << s.what;
}

// The embedded engine keeps a statement prepared by its name: two statements of one name must have the same
// fixed text, or one would run with the other's preparation.
TEST(Catalogue, StatementsOfOneNameHaveOneFixedText) {
    // Every ordered pair is compared, including a sample with itself, so a mismatch between two
    // samples of one name is reported twice, once in each order.
    const std::vector<CatalogueSample> samples = catalogueSamples();
    for (const CatalogueSample& a : samples) {
        for (const CatalogueSample& b : samples) {
            if (a.bound.name == b.bound.name) {
                EXPECT_EQ(a.bound.pieces, b.bound.pieces) << a.what << " / " << b.what;
            }
        }
    }
    // A style condition with a group and one with an empty group join different text, so each must
    // give the statement a different name.
    EXPECT_NE(cat::styleCondition(QStringLiteral("1"), QStringLiteral("T"), cat::StyleProgress::Any, {}).name,
              cat::styleCondition(QStringLiteral("1"), QString(), cat::StyleProgress::Any, {}).name);
}

// A condition joined to its statement adds its values after the statement's own, in text order.
TEST(Catalogue, AJoinedStatementKeepsEachPiecesValuesInOrder) {
    // The lookup's own key value comes first, then the style condition's customer, group and date;
    // the progress choice adds no named value of its own, so four names are expected.
    const BoundStatement s = cat::codeNameLookup(
        {QStringLiteral("MK_JSTYLE"), QStringLiteral("PO_NO"), QStringLiteral("STYLE_NO")}, false,
        QStringLiteral("ST-1"),
        cat::styleCondition(QStringLiteral("0001"), QStringLiteral("10"), cat::StyleProgress::InProgress,
                            QStringLiteral("2026/12/11")));
    EXPECT_EQ(s.valueNames, (std::vector<QString>{QStringLiteral("key"), QStringLiteral("customer"),
                                                  QStringLiteral("group"), QStringLiteral("date")}));
    // Text pieces and values alternate, starting and ending with a piece, so four values need five
    // pieces.
    ASSERT_EQ(s.pieces.size(), s.values.size() + 1);
    // The date is the fourth value, index 3, after key, customer and group.
    EXPECT_EQ(s.values[3].raw(), QStringLiteral("2026/12/11"));
}

TEST(Catalogue, EachValueFollowsTheRuleOfItsType) {
    // The first string embeds a NUL character, the second ends in a lone high surrogate, and the
    // third holds a complete surrogate pair.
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
    // A case with a null literal checks only whether the value is refused, not the text it would
    // give.
    for (const Case& c : cases) {
        if (c.literal) {
            EXPECT_EQ(c.value.literal(), QString::fromUtf8(c.literal));
        }
        // A value counts as faulty exactly when fault() returns a non-empty message; the raw text
        // labels the failing case.
        EXPECT_EQ(!c.value.fault().isEmpty(), c.faulty) << c.value.raw().toStdString();
    }
    std::int64_t whole = 0;
    // wholeNumber accepts the very bottom of the signed 64-bit range, refuses one past its top
    // instead of wrapping, and refuses a decimal form even when the value is whole.
    EXPECT_TRUE(StatementValue::number(QStringLiteral("-9223372036854775808")).wholeNumber(whole));
    EXPECT_EQ(whole, std::numeric_limits<std::int64_t>::min());
    EXPECT_FALSE(StatementValue::number(QStringLiteral("9223372036854775808")).wholeNumber(whole));
    EXPECT_FALSE(StatementValue::number(QStringLiteral("1.0")).wholeNumber(whole));
}

TEST(Catalogue, AValueMustMatchAPlaceByName) {
    // A bind with no values, or with a misspelt name beside the right one, throws rather than
    // sending anything; a template whose placeholder reads {x:y} is refused when constructed.
    EXPECT_THROW(cat::workerList().bind({}), AppError);
    EXPECT_THROW(cat::workerList().bind({{u"team", QStringLiteral("1")}, {u"teem", QStringLiteral("1")}}),
                 AppError);
    EXPECT_THROW(StatementTemplate(QStringLiteral("bad"), QStringLiteral("SELECT {x:y}")), AppError);
}

class CatalogueOnTheEngine : public ::testing::Test {
  protected:
    // Each test gets its own fixture plant file in a fresh temporary folder, opened on the
    // embedded engine with serverNow as the server's clock.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        file = dir.filePath(QStringLiteral("plant.db"));
        createFixturePlant(file);
        provider = openPlant(Engine::Embedded, file, &serverNow);
        db.SetConnection(*provider);
    }
    QTemporaryDir dir;
    QString file;
    // A fixed server time lets statements that read the current time give the same rows on both
    // the literal and the bound path.
    QDateTime serverNow{QDate(2026, 12, 11), QTime(18, 29, 5, 250)};
    std::unique_ptr<ConnectionProvider> provider;
    DbAccess db;
};

// Only queries are run, since a write would change the rows that later samples read; the expected
// rows come from the literal text run alone.
TEST_F(CatalogueOnTheEngine, BoundStatementsGiveTheRowsOfTheirText) {
    for (const CatalogueSample& s : catalogueSamples()) {
        if (!s.rows) continue;
        const Rows expected = rowsAlone(*provider, s.expected, serverNow);
        EXPECT_EQ(rowsOf(db, s.bound), expected) << s.what;
        // The second run of one bound statement uses the preparation kept under its name from the
        // first run.
        EXPECT_EQ(rowsOf(db, s.bound), expected) << "second run: " << s.what;
    }
}

TEST_F(CatalogueOnTheEngine, ABadValueIsRefusedBeforeTheStatementIsSent) {
    QStringList seen;
    // The observer records each statement text sent, so an empty list proves the refusal came
    // before sending.
    db.statementObserver = [&](const QString& sql) { seen << sql; };
    // The lot value ends in a NUL character, which a text value refuses, so the run fails as
    // Refused and names the lot.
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
    // A number value holding "1 OR 1=1" is refused in the same way and reported by its name,
    // orderSerial.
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
