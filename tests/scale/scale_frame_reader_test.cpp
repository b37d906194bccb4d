// The receive algorithm on its own: bursts of bytes arrive in a port, and each arrival runs one receive event
// that reads byte by byte while bytes are waiting.

#include "scale/scale_frame_reader.h"
#include "scale/scale_line_format.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace rollterm {
namespace {

// The port as the receive event sees it: bytes waiting, read one at a time.
struct SimulatedPort {
    QByteArray waiting;
    ScaleFrameReader reader;
    QString weightLabel = QStringLiteral("0.0");
    int readings = 0;

    // A burst arrives, then the receive event runs once.
    void arrive(const QByteArray& burst, bool correctionPanelShown = false) {
        waiting += burst;
        while (!waiting.isEmpty()) {
            const char byte = waiting.front();
            waiting.remove(0, 1);
            const auto step = reader.takeByte(byte, waiting.size(), correctionPanelShown);
            if (step.weight) {
                weightLabel = *step.weight;
                ++readings;
            }
            if (step.endHandler) break;
        }
    }
};

struct BurstCase {
    const char* name;
    std::vector<QByteArray> bursts; // each arrives and runs one receive event
    QString shown;                  // LBLWEIGHT afterwards ("0.0": nothing shown)
    QString buffer;                 // ScaleFrameBuffer afterwards
    QByteArray leftWaiting;         // bytes still in the port
};

void PrintTo(const BurstCase& c, std::ostream* os) {
    *os << c.name;
}

class ScaleBursts : public ::testing::TestWithParam<BurstCase> {};

TEST_P(ScaleBursts, ShowsTheReadingTheScaleLineGives) {
    const auto& c = GetParam();
    SimulatedPort port;
    for (const auto& burst : c.bursts)
        port.arrive(burst);
    EXPECT_EQ(port.weightLabel, c.shown);
    EXPECT_EQ(port.reader.buffer(), c.buffer);
    EXPECT_EQ(port.waiting, c.leftWaiting);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ScaleBursts,
    ::testing::Values(
        BurstCase{"BlanksTrimmed", {"  12.5kg\r"}, QStringLiteral("12.5kg"), {}, {}},
        BurstCase{"LastTenCharacters", {"ST,GS,+0012.34kg\r"}, QStringLiteral("+0012.34kg"), {}, {}},
        BurstCase{"CutAfterFirstKg", {"+0012.34kg  NET 0.00kg\r"}, QStringLiteral("+0012.34kg"), {}, {}},
        BurstCase{"CapitalUnitNeverShown",
                  {"ST,GS,+0012.34KG\r"},
                  QStringLiteral("0.0"),
                  QStringLiteral("ST,GS,+0012.34KG"),
                  {}},
        BurstCase{
            "ByteByByteWithNothingWaiting", {"  1", "2.5", "kg", "\r"}, QStringLiteral("12.5kg"), {}, {}},
        // The LF of a CR LF is the one byte still waiting: shown at once, the LF stays in the port.
        BurstCase{"CrLfLeavesTheLfWaiting", {"ST,GS,+0012.34kg\r\n"}, QStringLiteral("+0012.34kg"), {}, "\n"},
        // ... and heads the next line, where ten or more characters before "kg" hide it.
        BurstCase{"LfHeadsTheNextLine",
                  {"ST,GS,+0012.34kg\r\n", "ST,GS,+0013.50kg\r\n"},
                  QStringLiteral("+0013.50kg"),
                  {},
                  "\n"},
        // A shorter reading keeps it: only blanks are trimmed.
        BurstCase{
            "LfStaysInAShortReading", {"  12.5kg\r\n", "  13.0kg\r"}, QStringLiteral("\n  13.0kg"), {}, {}},
        BurstCase{
            "TwoLinesInOneBurstShowTheFirst", {"  12.5kg\r  13.0kg\r"}, QStringLiteral("12.5kg"), {}, {}},
        BurstCase{"TwoCrLfLinesInOneBurst",
                  {"ST,GS,+0012.34kg\r\nST,GS,+0013.50kg\r\n"},
                  QStringLiteral("+0012.34kg"),
                  {},
                  "\n"},
        // A line without "kg" waits in the buffer and joins the next one.
        BurstCase{
            "LineWithoutKgJoinsTheNext", {"ERR 03\r", "  12.5kg\r"}, QStringLiteral("03  12.5kg"), {}, {}},
        BurstCase{"EmptyLineKeepsTheBuffer",
                  {"  12.5", "\r"},
                  QStringLiteral("0.0"),
                  QStringLiteral("  12.5"),
                  {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ScaleFrameReader, CollectsWhileTheCorrectionPanelIsShownAndShowsTheOldestAfterwards) {
    SimulatedPort port;
    port.arrive("ST,GS,+0011.00kg\r", true);
    port.arrive("ST,GS,+0012.00kg\r", true);
    EXPECT_EQ(port.weightLabel, u"0.0");
    EXPECT_EQ(port.reader.buffer(), u"ST,GS,+0011.00kgST,GS,+0012.00kg");

    port.arrive("ST,GS,+0013.00kg\r", false);
    EXPECT_EQ(port.weightLabel, u"+0011.00kg");
    EXPECT_TRUE(port.reader.buffer().isEmpty());
    port.arrive("ST,GS,+0014.00kg\r", false);
    EXPECT_EQ(port.weightLabel, u"+0014.00kg");
}

TEST(ScaleFrameReader, AnEndlessLineWithoutCrStaysCappedAndTheNextLineReads) {
    SimulatedPort port;
    port.arrive(QByteArray(5000, 'x'));
    EXPECT_EQ(port.reader.buffer().size(), ScaleFrameReader::kBufferCap);
    port.arrive("\r");
    EXPECT_EQ(port.weightLabel, u"0.0");
    port.arrive("ST,GS,+0012.34kg\r");
    EXPECT_EQ(port.weightLabel, u"+0012.34kg");
    EXPECT_TRUE(port.reader.buffer().isEmpty());
}

TEST(ScaleFrameReader, ACapFullOfReadingsStillGivesTheOldestReadingThenFreshOnes) {
    SimulatedPort port;
    // A roll left open for correction for a long time while the scale keeps sending.
    for (int i = 0; i < 200; ++i)
        port.arrive("ST,GS,+0011.00kg\r", true);
    port.arrive("ST,GS,+0099.99kg", true);
    EXPECT_LE(port.reader.buffer().size(), ScaleFrameReader::kBufferCap);
    port.arrive("\r", false);
    EXPECT_EQ(port.weightLabel, u"+0011.00kg");
    port.arrive("ST,GS,+0015.25kg\r", false);
    EXPECT_EQ(port.weightLabel, u"+0015.25kg");
}

TEST(ScaleFrameReader, AKgStraddlingTheCapIsStillFound) {
    SimulatedPort port;
    // Noise fills the buffer; the unit's "k" is the last byte kept, its "g" arrives after the cap is reached.
    port.arrive(QByteArray(ScaleFrameReader::kBufferCap - 9, '#') + "+0012.34k");
    ASSERT_EQ(port.reader.buffer().size(), ScaleFrameReader::kBufferCap);
    port.arrive("g\r");
    EXPECT_EQ(port.weightLabel, u"+0012.34kg");
}

TEST(ScaleFrameReader, HighBytesAreKeptAsCharacters) {
    SimulatedPort port;
    port.arrive("\xB1 12.5kg\r");
    EXPECT_EQ(port.weightLabel, QString(QChar(char16_t(0xB1))) + u" 12.5kg");
}

TEST(ScaleLineFormats, EachSimulatedFormatReadsAsThePlantExpects) {
    struct Case {
        ScaleLineFormat format;
        quint64 sequence;
        QString shown;
    } cases[] = {
        {ScaleLineFormat::Stable, 0, QStringLiteral("+0012.34kg")},
        {ScaleLineFormat::Unstable, 3, QStringLiteral("+0012.34kg")}, // the middle of its wander
        {ScaleLineFormat::Bare, 0, QStringLiteral("12.3kg")},
        {ScaleLineFormat::Noisy, 0, QStringLiteral("+0012.34kg")},
        {ScaleLineFormat::Noisy, 1, QStringLiteral("0.0")},
        {ScaleLineFormat::Capital, 0, QStringLiteral("0.0")},
    };
    for (const auto& c : cases) {
        SimulatedPort port;
        port.arrive(scaleLine(c.format, 12.34, c.sequence) + "\r");
        EXPECT_EQ(port.weightLabel, c.shown) << static_cast<int>(c.format) << " line " << c.sequence;
    }
}

} // namespace
} // namespace rollterm
