// The print window FRMPRT without a screen: prints on activation, waits three seconds through the clock,
// unloads; a missing printer gets its message, other failures pass silently; the caller goes on.

#include "label_tools.h"
#include "labels/direct_label_window.h"
#include "labels/file_label_backend.h"
#include "labels/label_backends.h"
#include "support/recording_messages.h"
#include "support/test_clock.h"
#include "support/test_files.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

namespace rollterm {
namespace {

using namespace rollterm::testing;

// fileWindow builds a window whose backend comes from a "file:" setting pointing at this test's
// labels folder.
class PrintWindowTest : public ::testing::Test {
  protected:
    QString folder() const { return dir.filePath(QStringLiteral("labels")); }
    DirectLabelWindow fileWindow() {
        return DirectLabelWindow(fields, labelBackendFactory(u"file:" + folder()), messages, clock);
    }
    QTemporaryDir dir;
    RollLabelFields fields = sampleFields();
    RecordingMessages messages;
    TestClock clock;
};

// isLoaded is sampled during the wait to show the window counts as loaded only between activation
// and unloading.
TEST_F(PrintWindowTest, PrintsOnActivationWaitsThreeSecondsAndUnloads) {
    DirectLabelWindow window = fileWindow();
    bool loadedDuringWait = false;
    clock.duringWait = [&](float) { loadedDuringWait = window.isLoaded(); };
    EXPECT_FALSE(window.isLoaded());
    window.showModal();

    EXPECT_TRUE(loadedDuringWait);
    // The label is drawn and written during the wait, and done when the window unloads.
    EXPECT_EQ(filesIn(folder(), QStringLiteral(".png")).size(), 1);
    EXPECT_FLOAT_EQ(clock.waitedSeconds, 3.0f);
    EXPECT_FALSE(window.isLoaded());
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(filesIn(folder(), QStringLiteral(".pdf")).size(), 1);
}

// The window sees the change made to the fixture's fields between the two calls, so it reads the
// fields at each showModal. The clock adds up to 6.0 s across both waits.
TEST_F(PrintWindowTest, PrintingTwiceUsesTheSecondRequestsFields) {
    DirectLabelWindow window = fileWindow();
    window.showModal();
    fields.LabelRollNo = QStringLiteral("2612110101002");
    fields.LabelCustomerName = QStringLiteral("대한니트");
    window.showModal();

    EXPECT_EQ(window.printCount(), 2);
    EXPECT_FLOAT_EQ(clock.waitedSeconds, 6.0f);
    const QStringList pngs = filesIn(folder(), QStringLiteral(".png"));
    ASSERT_EQ(pngs.size(), 2);
    // The second label's file is found by its roll-number prefix; value(0) gives an empty string
    // if none matches.
    const QString second = pngs.filter(QStringLiteral("2612110101002_")).value(0);
    ASSERT_FALSE(second.isEmpty());
    EXPECT_EQ(QImage(second).text(QStringLiteral("CustomerName")), QStringLiteral("대한니트"));
    EXPECT_EQ(scanBarcodes(second), QStringList{QStringLiteral("2612110101002")});
}

// The window is built with no backend. PrintRollLabel and finishPrint run the print directly, and
// BPmanager() exposes the component so its nine properties can be checked by position.
TEST_F(PrintWindowTest, TheComponentGetsTheFieldsAtTheirPositions) {
    PrintWindow window(fields, nullptr, messages, clock);
    window.PrintRollLabel();
    window.finishPrint();
    const LabelPrinter& c = window.BPmanager();
    const QString expected[] = {fields.LabelComboName,  fields.LabelStyleNo,      fields.LabelNeedles,
                                fields.LabelFabricName, fields.LabelCustomerName, fields.LabelJobDate,
                                fields.LabelWeight,     fields.LabelLotNo,        fields.LabelRollNo};
    for (int i = 0; i < LabelPrinter::kPropertyCount; ++i)
        EXPECT_EQ(c.property(i), expected[i]) << "position " << i;
    // Without a printer the window said so.
    ASSERT_EQ(messages.shown.size(), 1u);
    // The missing backend yields one message box with this exact text, an empty title, no icon and
    // only an OK button.
    EXPECT_EQ(messages.last().text,
              QStringLiteral("설치된 프린터가 없습니다.\r\n프린터를 설치한 후 시도해주십시오."));
    EXPECT_EQ(messages.last().title, QString());
    EXPECT_EQ(messages.last().icon, BoxIcon::None);
    EXPECT_EQ(messages.last().buttons, BoxButtons::Ok);
}

// The same unwritable folder that makes the component throw PrinterError ends here as the
// no-printer message. The window still waits 3 s and unloads.
TEST_F(PrintWindowTest, AFolderPrinterThatCannotWriteShowsTheNoPrinterMessage) {
    writeFile(dir.filePath(QStringLiteral("plain")), "not a folder");
    DirectLabelWindow window(fields,
                             labelBackendFactory(u"file:" + dir.filePath(QStringLiteral("plain/labels"))),
                             messages, clock);
    window.showModal();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.last(), PrintWindow::noPrinterBox());
    EXPECT_FLOAT_EQ(clock.waitedSeconds, 3.0f);
    EXPECT_FALSE(window.isLoaded());
}

// A printer that breaks in a way other than being absent (a label it cannot take).
// A printer that composes at once and then holds the print until the test lets it go.
class HeldPrinter final : public LabelBackend {
  public:
    void open() override {}
    void compose(const RollLabelFields&) override {}
    // Blocks until release sets go. The predicate also covers spurious wakeups and a release that
    // happens before the wait starts.
    void print() override {
        std::unique_lock lock(mutex);
        released.wait(lock, [this] { return go; });
    }
    // go is set under the lock, and waiters are notified after the lock is dropped.
    void release() {
        {
            std::lock_guard lock(mutex);
            go = true;
        }
        released.notify_all();
    }
    std::mutex mutex;
    std::condition_variable released;
    bool go = false;
};

// PrintRollLabel has to return while print() is still blocked, otherwise the test would hang. The
// loop pumps events for up to 10 s until onComposed has run.
TEST_F(PrintWindowTest, TheLabelShowsAsSoonAsItIsComposedWhileItStillPrints) {
    auto backend = std::make_unique<HeldPrinter>();
    HeldPrinter& printer = *backend;
    PrintWindow window(fields, std::move(backend), messages, clock);
    bool composed = false, printed = false;
    window.onComposed = [&] { composed = true; };
    window.onPrinted = [&] { printed = true; };
    window.PrintRollLabel();
    QElapsedTimer t;
    t.start();
    while (!composed && t.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_TRUE(composed) << "the composed label was not handed to the window while the printer held it";
    EXPECT_FALSE(printed);
    // The image handed to the window is saved and scanned, showing a usable label exists before
    // printing finishes.
    const QImage shown = window.labelImage();
    ASSERT_FALSE(shown.isNull());
    const QString shownFile = dir.filePath(QStringLiteral("shown.png"));
    ASSERT_TRUE(shown.save(shownFile));
    EXPECT_EQ(scanBarcodes(shownFile), QStringList{fields.LabelRollNo});
    // Only after the release can finishPrint complete and onPrinted run.
    printer.release();
    window.finishPrint();
    EXPECT_TRUE(printed);
    EXPECT_TRUE(messages.shown.empty());
}

class BrokenPrinter final : public LabelBackend {
  public:
    void open() override {}
    void compose(const RollLabelFields&) override {}
    // Fails in a way other than a missing printer.
    void print() override { throw std::runtime_error("label jammed"); }
};

// A failure other than a missing printer shows no message. The window still waits 3 s and unloads.
TEST_F(PrintWindowTest, OtherPrintingFailuresPassSilently) {
    DirectLabelWindow window(
        fields, [] { return std::make_unique<BrokenPrinter>(); }, messages, clock);
    window.showModal();
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_FLOAT_EQ(clock.waitedSeconds, 3.0f);
    EXPECT_FALSE(window.isLoaded());
}

} // namespace
} // namespace rollterm
