// The scale simulator program, read by the real scale link through its pseudo-terminal.

#include "pty_pair.h"
#include "scale/scale_link.h"
#include "support/test_files.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace rollterm {
namespace {

using testing::waitUntil;

class ScaleSimulatorTest : public ::testing::Test {
  protected:
    ~ScaleSimulatorTest() override {
        if (sim.state() != QProcess::NotRunning) {
            sim.terminate();
            sim.waitForFinished(3000);
        }
    }
    // Starts the simulator and returns the device path it prints.
    QString start(const QStringList& args, bool stdinAtEnd = false) {
        if (stdinAtEnd) sim.setStandardInputFile(QProcess::nullDevice());
        sim.start(testing::programPath(QStringLiteral("rollterm-scalesim")), args);
        if (!sim.waitForStarted(5000)) return {};
        if (!waitUntil([&] { return sim.canReadLine(); }, 5000)) return {};
        return QString::fromLocal8Bit(sim.readLine()).trimmed();
    }
    ScaleSimulatorTest() { SPUP.hide(); }
    std::unique_ptr<ScaleLink> link(const QString& device) {
        return std::make_unique<ScaleLink>(device, ScaleElements{&LBLCONN, &LBLCONN_ENG, &LBLWEIGHT, &SPUP});
    }

    QProcess sim;
    QTemporaryDir dir;
    Element LBLCONN{ElementKind::Label, QStringLiteral("LBLCONN")};
    Element LBLCONN_ENG{ElementKind::Label, QStringLiteral("LBLCONN_ENG")};
    Element LBLWEIGHT{ElementKind::Label, QStringLiteral("LBLWEIGHT")};
    Element SPUP{ElementKind::Panel, QStringLiteral("SPUP")};
};

TEST_F(ScaleSimulatorTest, SendsLinesOnDemandThroughItsLink) {
    const QString linkPath = dir.filePath(QStringLiteral("scale"));
    const QString device = start({QStringLiteral("--link"), linkPath});
    ASSERT_TRUE(device.startsWith(u"/dev/pts/")) << device.toStdString();
    EXPECT_EQ(QFileInfo(linkPath).symLinkTarget(), device);

    auto scale = link(linkPath);
    ASSERT_TRUE(scale->Rs232Conn());
    sim.write("send 15.5\n");
    EXPECT_TRUE(waitUntil([&] { return LBLWEIGHT.caption == u"+0015.50kg"; }));
    sim.write("format bare\nsend 7.3\n");
    EXPECT_TRUE(waitUntil([&] { return LBLWEIGHT.caption == u"7.3kg"; }));
    sim.write("raw WT \\x2B0002.00kg\\r\n");
    EXPECT_TRUE(waitUntil([&] { return LBLWEIGHT.caption == u"+0002.00kg"; }));

    sim.write("quit\n");
    EXPECT_TRUE(sim.waitForFinished(3000));
    EXPECT_EQ(sim.exitCode(), 0);
    EXPECT_FALSE(QFileInfo(linkPath).isSymLink());
}

// A simulator stopped as soon as its device line is out (as a test that needed only the link stops it) takes
// its link away: a link left behind points at a device number the next pseudo-terminal on the machine gets,
// and whatever reads it then reads another scale. The stop falls in the gap between the line and the start
// of the event loop only now and then, so it is tried a number of times.
TEST_F(ScaleSimulatorTest, StoppedRightAfterItsDeviceLineItTakesItsLinkAway) {
    const QString linkPath = dir.filePath(QStringLiteral("scale"));
    sim.setStandardInputFile(QProcess::nullDevice());
    for (int run = 0; run < 40; ++run) {
        sim.start(testing::programPath(QStringLiteral("rollterm-scalesim")), {QStringLiteral("--link"), linkPath});
        ASSERT_TRUE(sim.waitForReadyRead(5000));
        sim.terminate();
        ASSERT_TRUE(sim.waitForFinished(3000));
        ASSERT_FALSE(QFileInfo(linkPath).isSymLink()) << "left behind on stop " << run + 1;
    }
}

TEST_F(ScaleSimulatorTest, KeepsSendingAtItsIntervalWithStandardInputAtItsEnd) {
    const QString device =
        start({QStringLiteral("--interval"), QStringLiteral("50"), QStringLiteral("--weight"),
               QStringLiteral("9.87"), QStringLiteral("--eol"), QStringLiteral("crlf")},
              true);
    ASSERT_FALSE(device.isEmpty());
    auto scale = link(device);
    ASSERT_TRUE(scale->Rs232Conn());
    EXPECT_TRUE(waitUntil([&] { return LBLWEIGHT.caption == u"+0009.87kg"; }));
    LBLWEIGHT.caption = QStringLiteral("0.0");
    EXPECT_TRUE(waitUntil([&] { return LBLWEIGHT.caption == u"+0009.87kg"; }));
    EXPECT_EQ(sim.state(), QProcess::Running);
}

TEST_F(ScaleSimulatorTest, RefusesToReplaceAFileThatIsNotALink) {
    const QString path = dir.filePath(QStringLiteral("scale"));
    testing::writeFile(path, "keep me");
    sim.start(testing::programPath(QStringLiteral("rollterm-scalesim")), {QStringLiteral("--link"), path});
    ASSERT_TRUE(sim.waitForFinished(5000));
    EXPECT_NE(sim.exitCode(), 0);
    EXPECT_EQ(testing::readFile(path), "keep me");
}

} // namespace
} // namespace rollterm
