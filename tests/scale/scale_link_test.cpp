// The scale link over a real pseudo-terminal: the serial port code path of the terminal, fed by the test.

#include "pty_pair.h"
#include "scale/scale_link.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace rollterm {
namespace {

using testing::PtyPair;
using testing::waitUntil;

// Fixture for the scale link over a real pseudo-terminal. It holds the labels and panels ScaleLink
// writes to, counts the link's redraw callbacks, and owns one terminal pair per test.
class ScaleLinkTest : public ::testing::Test {
  protected:
    ScaleLinkTest() {
        // SPUP lives inside SP4, so SPUP counts as shown only while SP4 is shown too.
        SPUP.parent = &SP4;
        SPUP.hide();
        // "0.0" is the caption meaning no weight is shown.
        LBLWEIGHT.caption = QStringLiteral("0.0");
    }
    ScaleElements elements() { return {&LBLCONN, &LBLCONN_ENG, &LBLWEIGHT, &SPUP}; }
    // Each call makes a separate link owned by the caller. lastLink keeps a non-owning pointer to
    // the newest link for the failure output.
    std::unique_ptr<ScaleLink> link(const QString& device) {
        auto l = std::make_unique<ScaleLink>(device, elements(), [this] { ++viewChanges; });
        lastLink = l.get();
        return l;
    }
    // Waits up to waitUntil's default of 3000 ms. On timeout it reports the reader's buffer
    // percent-encoded, so CR, LF and control bytes stay readable.
    bool weightShows(const QString& text) {
        const bool ok = waitUntil([&] { return LBLWEIGHT.caption == text; });
        if (!ok && lastLink)
            ADD_FAILURE() << "buffer "
                          << lastLink->frameReader().buffer().toUtf8().toPercentEncoding().constData();
        return ok;
    }

    Element LBLCONN{ElementKind::Label, QStringLiteral("LBLCONN")};
    Element LBLCONN_ENG{ElementKind::Label, QStringLiteral("LBLCONN_ENG")};
    Element LBLWEIGHT{ElementKind::Label, QStringLiteral("LBLWEIGHT")};
    Element SP4{ElementKind::Panel, QStringLiteral("SP4")};
    Element SPUP{ElementKind::Panel, QStringLiteral("SPUP")};
    int viewChanges = 0;
    ScaleLink* lastLink = nullptr;
    PtyPair pty;
};

// Rs232Conn reports success, and ScalePortOpen then gives -1 for open and 0 for closed. The
// connection text always names COM2 at 9600, whatever device path was given.
TEST_F(ScaleLinkTest, ConnectsAndWritesTheConnectionTexts) {
    auto scale = link(pty.device());
    EXPECT_TRUE(scale->Rs232Conn());
    EXPECT_EQ(scale->ScalePortOpen(), -1);
    EXPECT_EQ(LBLCONN.caption, QStringLiteral("COM2 포트 전송률 9600로 연결되었습니다.\r\n"));
    EXPECT_EQ(LBLCONN_ENG.caption, QStringLiteral("CONNECTED\r\n"));

    scale->CloseScalePort();
    EXPECT_EQ(scale->ScalePortOpen(), 0);
    scale->CloseScalePort(); // closing a closed port does nothing
    EXPECT_EQ(scale->ScalePortOpen(), 0);
}

// A path that does not exist leaves the link closed with the not-connected texts.
TEST_F(ScaleLinkTest, AMissingPortShowsNotConnectedAndStaysClosed) {
    QTemporaryDir dir;
    auto scale = link(dir.filePath(QStringLiteral("ttyS1")));
    EXPECT_FALSE(scale->Rs232Conn());
    EXPECT_EQ(scale->ScalePortOpen(), 0);
    EXPECT_EQ(LBLCONN.caption, QStringLiteral("연결이 해제되었습니다.\r\n"));
    EXPECT_EQ(LBLCONN_ENG.caption, QStringLiteral("NOT CONNECTED\r\n"));
}

// Both links write the same labels, so the captions show whichever link connected last. The open
// link calling Rs232Conn again restores CONNECTED.
TEST_F(ScaleLinkTest, AConnectedPortThatFailsToReopenShowsNotConnected) {
    auto scale = link(pty.device());
    ASSERT_TRUE(scale->Rs232Conn());
    auto other = link(QStringLiteral("/nonexistent/ttyS1"));
    EXPECT_FALSE(other->Rs232Conn());
    EXPECT_EQ(LBLCONN_ENG.caption, QStringLiteral("NOT CONNECTED\r\n"));
    EXPECT_TRUE(scale->Rs232Conn());
    EXPECT_EQ(LBLCONN_ENG.caption, QStringLiteral("CONNECTED\r\n"));
}

// The first reading triggers exactly one redraw. A longer line shows the ten characters that end
// in "kg".
TEST_F(ScaleLinkTest, ShowsEachCompleteLineAndRedrawsTheView) {
    auto scale = link(pty.device());
    ASSERT_TRUE(scale->Rs232Conn());
    pty.send("  12.5kg\r");
    EXPECT_TRUE(weightShows(QStringLiteral("12.5kg")));
    EXPECT_EQ(viewChanges, 1);
    pty.send("WT:NET GROSS +0012.34kg\r");
    EXPECT_TRUE(weightShows(QStringLiteral("+0012.34kg")));
}

TEST_F(ScaleLinkTest, CrLfLinesShowAtOnceAndTheLfLeadsTheNextLine) {
    auto scale = link(pty.device());
    ASSERT_TRUE(scale->Rs232Conn());
    pty.send("ST,GS,+0012.34kg\r\n");
    EXPECT_TRUE(weightShows(QStringLiteral("+0012.34kg")));
    EXPECT_TRUE(scale->frameReader().buffer().isEmpty());
    pty.send("ST,GS,+0013.50kg\r\n");
    EXPECT_TRUE(weightShows(QStringLiteral("+0013.50kg")));
}

// Only the first line of a burst is shown. After 100 ms of events the second has still not
// replaced it, and the buffer is empty.
TEST_F(ScaleLinkTest, TwoLinesInOneBurstShowTheFirst) {
    auto scale = link(pty.device());
    ASSERT_TRUE(scale->Rs232Conn());
    pty.send("ST,GS,+0012.34kg\r\nST,GS,+0013.50kg\r\n");
    EXPECT_TRUE(weightShows(QStringLiteral("+0012.34kg")));
    testing::pumpEvents(100);
    EXPECT_EQ(LBLWEIGHT.caption, QStringLiteral("+0012.34kg"));
    EXPECT_TRUE(scale->frameReader().buffer().isEmpty());
}

// A capital-unit line stays in the buffer, shows nothing and causes no redraw.
TEST_F(ScaleLinkTest, CapitalKgIsNeverShown) {
    auto scale = link(pty.device());
    ASSERT_TRUE(scale->Rs232Conn());
    pty.send("ST,GS,+0012.34KG\r");
    ASSERT_TRUE(waitUntil([&] { return scale->frameReader().buffer() == u"ST,GS,+0012.34KG"; }));
    EXPECT_EQ(LBLWEIGHT.caption, QStringLiteral("0.0"));
    EXPECT_EQ(viewChanges, 0);
}

// While SPUP is on screen, lines are collected without their CR: each is 16 characters, so two
// make 32. The weight stays at "0.0".
TEST_F(ScaleLinkTest, LinesWhileTheCorrectionPanelIsShownAreCollected) {
    auto scale = link(pty.device());
    ASSERT_TRUE(scale->Rs232Conn());
    SPUP.show();
    pty.send("ST,GS,+0011.00kg\r");
    ASSERT_TRUE(waitUntil([&] { return scale->frameReader().buffer().size() == 16; }));
    pty.send("ST,GS,+0012.00kg\r");
    ASSERT_TRUE(waitUntil([&] { return scale->frameReader().buffer().size() == 32; }));
    EXPECT_EQ(LBLWEIGHT.caption, QStringLiteral("0.0"));

    // Only a panel on screen holds readings back: SPUP inside a hidden SP4 does not.
    SP4.hide();
    // With SP4 hidden, the next line ends the collection and shows the oldest collected reading,
    // +0011.00kg.
    pty.send("ST,GS,+0013.00kg\r");
    EXPECT_TRUE(weightShows(QStringLiteral("+0011.00kg")));
    EXPECT_TRUE(scale->frameReader().buffer().isEmpty());
}

// 8000 bytes without a CR keep the buffer at kBufferCap while its end follows the latest bytes. A
// CR then lets the next line read normally.
TEST_F(ScaleLinkTest, AnEndlessLineWithoutCrDoesNotWedgeTheLink) {
    auto scale = link(pty.device());
    ASSERT_TRUE(scale->Rs232Conn());
    for (int i = 0; i < 8; ++i)
        pty.send(QByteArray(1000, '='));
    ASSERT_TRUE(waitUntil([&] {
        return scale->frameReader().buffer().size() == ScaleFrameReader::kBufferCap &&
               scale->frameReader().buffer().endsWith(u"==");
    }));
    testing::pumpEvents(50);
    EXPECT_LE(scale->frameReader().buffer().size(), ScaleFrameReader::kBufferCap);
    pty.send("\rST,GS,+0012.34kg\r");
    EXPECT_TRUE(weightShows(QStringLiteral("+0012.34kg")));
}

// Closing the terminal's ends makes the link close its port, show NOT CONNECTED and redraw once.
TEST_F(ScaleLinkTest, AnUnpluggedScaleShowsNotConnected) {
    auto scale = link(pty.device());
    ASSERT_TRUE(scale->Rs232Conn());
    pty.unplug();
    EXPECT_TRUE(waitUntil([&] { return scale->ScalePortOpen() == 0; }));
    EXPECT_EQ(LBLCONN_ENG.caption, QStringLiteral("NOT CONNECTED\r\n"));
    EXPECT_EQ(viewChanges, 1);
}

// The device is a link path inside a temporary directory, retried every 100 ms. Unplugging clears
// the weight and connection texts, and retries on the empty path leave the port closed. Replugging
// at the same path reconnects and readings show again.
TEST_F(ScaleLinkTest, AScaleThatGoesAwayLeavesNoWeightAndIsUsedAgainWhenBackAtItsPath) {
    QTemporaryDir dir;
    PtyPair adapter(dir.filePath(QStringLiteral("ttyScale")));
    auto scale = link(adapter.device());
    scale->setReconnectInterval(100);
    ASSERT_TRUE(scale->Rs232Conn());
    adapter.send("  12.5kg\r");
    ASSERT_TRUE(weightShows(QStringLiteral("12.5kg")));

    adapter.unplug();
    EXPECT_TRUE(weightShows(QStringLiteral("0.0"))) << "a save now asks for the weight";
    EXPECT_EQ(LBLCONN.caption, QStringLiteral("연결이 해제되었습니다.\r\n"));
    EXPECT_EQ(LBLCONN_ENG.caption, QStringLiteral("NOT CONNECTED\r\n"));
    testing::pumpEvents(400); // a few attempts on the empty path
    EXPECT_EQ(scale->ScalePortOpen(), 0);
    EXPECT_TRUE(scale->reconnecting());

    adapter.replug(); // plugged in again: the same path, another pseudo-terminal behind it
    EXPECT_TRUE(waitUntil([&] { return LBLCONN_ENG.caption == u"CONNECTED\r\n"; }));
    EXPECT_EQ(scale->ScalePortOpen(), -1);
    EXPECT_FALSE(scale->reconnecting());
    adapter.send("  13.1kg\r");
    EXPECT_TRUE(weightShows(QStringLiteral("13.1kg")));
}

// A path missing when Rs232Conn runs is retried until a terminal appears there. The link then
// opens it and redraws at least once.
TEST_F(ScaleLinkTest, AScaleMissingAtStartIsPickedUpWhenItAppears) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ttyScale"));
    auto scale = link(path);
    scale->setReconnectInterval(100);
    EXPECT_FALSE(scale->Rs232Conn());
    PtyPair adapter(path);
    EXPECT_TRUE(waitUntil([&] { return scale->ScalePortOpen() == -1; }));
    EXPECT_EQ(LBLCONN_ENG.caption, QStringLiteral("CONNECTED\r\n"));
    EXPECT_GE(viewChanges, 1) << "the start panel is drawn again";
}

// With SPUP and SP4 both shown, unplugging closes the port but leaves the stored "20.50", unlike
// the reset to "0.0" in the previous test.
TEST_F(ScaleLinkTest, ARollOpenForCorrectionKeepsItsStoredWeightWhenTheScaleGoesAway) {
    auto scale = link(pty.device());
    ASSERT_TRUE(scale->Rs232Conn());
    SPUP.show();
    SP4.show();
    LBLWEIGHT.caption = QStringLiteral("20.50");
    pty.unplug();
    EXPECT_TRUE(waitUntil([&] { return scale->ScalePortOpen() == 0; }));
    EXPECT_EQ(LBLWEIGHT.caption, QStringLiteral("20.50"));
}

// Calling Rs232Conn on an open link rewrites LBLCONN, cleared first to prove it. The partial
// "ST,GS,+00" survives, so the rest completes the reading +0012.34kg.
TEST_F(ScaleLinkTest, ReopeningKeepsAPartlyReceivedLine) {
    auto scale = link(pty.device());
    ASSERT_TRUE(scale->Rs232Conn());
    pty.send("ST,GS,+00");
    ASSERT_TRUE(waitUntil([&] { return scale->frameReader().buffer() == u"ST,GS,+00"; }));
    LBLCONN.caption.clear();
    ASSERT_TRUE(scale->Rs232Conn()); // the next activation of the main window
    EXPECT_EQ(LBLCONN.caption, QStringLiteral("COM2 포트 전송률 9600로 연결되었습니다.\r\n"));
    pty.send("12.34kg\r");
    EXPECT_TRUE(weightShows(QStringLiteral("+0012.34kg")));
}

} // namespace
} // namespace rollterm
