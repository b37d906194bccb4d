// The print window on screen: a modal "Form2" window showing the label, which prints when it appears and
// closes itself after its wait.

#include "label_tools.h"
#include "support/recording_messages.h"
#include "support/test_clock.h"
#include "ui/cups_label_backend.h"
#include "ui/print_window_dialog.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace rollterm {
namespace {

using namespace rollterm::testing;

// Each test gets its own folder, sample fields, a message recorder and a test clock whose wait can
// run a callback.
class PrintWindowDialogTest : public ::testing::Test {
  protected:
    QString folder() const { return dir.filePath(QStringLiteral("labels")); }
    QTemporaryDir dir;
    RollLabelFields fields = sampleFields();
    RecordingMessages messages;
    TestClock clock;
};

// The checks run inside the clock's wait, while the modal window is up. They record whether the
// window is loaded, its title and modality, and whether the "BPmanager" label received its
// picture.
TEST_F(PrintWindowDialogTest, ShowsTheLabelWhilePrintingAndClosesAfterTheWait) {
    PrintWindowDialog window(fields, printerFromSetting(u"file:" + folder()), messages, clock);
    QString title;
    bool modal = false, showsLabel = false, loaded = false;
    clock.duringWait = [&](float) {
        loaded = window.isLoaded();
        QWidget* shown = QApplication::activeModalWidget();
        if (!shown) return;
        title = shown->windowTitle();
        modal = shown->isModal() && shown->isVisible();
        // The label is drawn off the user-interface thread; the wait's events bring it to the window.
        const auto* picture = shown->findChild<QLabel*>(QStringLiteral("BPmanager"));
        QElapsedTimer waited;
        waited.start();
        // Events are pumped for up to 10 s because the picture arrives from drawing done off the
        // user-interface thread.
        while (picture && picture->pixmap().isNull() && waited.elapsed() < 10000)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        showsLabel = picture && !picture->pixmap().isNull();
    };
    window.showModal();

    EXPECT_TRUE(loaded);
    EXPECT_EQ(title, QStringLiteral("Form2"));
    EXPECT_TRUE(modal);
    EXPECT_TRUE(showsLabel);
    // After showModal returns the window is unloaded, no modal widget remains, exactly 3.0 s were
    // waited and no message was shown.
    EXPECT_FALSE(window.isLoaded());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_FLOAT_EQ(clock.waitedSeconds, 3.0f);
    EXPECT_TRUE(messages.shown.empty());
    // value(0) yields an empty path when no PNG was written, so the scan then reads nothing and
    // the comparison fails.
    EXPECT_EQ(scanBarcodes(filesIn(folder(), QStringLiteral(".png")).value(0)),
              QStringList{fields.LabelRollNo});
}

// Uses the real clock. A 100 ms timer ticking more than five times shows events kept running
// through the wait instead of being blocked.
TEST_F(PrintWindowDialogTest, EventsGoOnDuringTheRealWait) {
    SystemClock realClock;
    PrintWindowDialog window(fields, printerFromSetting(u"file:" + folder()), messages, realClock);
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(100);
    window.showModal();
    EXPECT_GT(ticks, 5); // the main window's clock keeps ticking while the label window waits
    EXPECT_FALSE(window.isLoaded());
    EXPECT_EQ(filesIn(folder(), QStringLiteral(".png")).size(), 1);
}

// A CUPS queue that does not exist produces exactly one no-printer message. The window still waits
// 3 s and unloads.
TEST_F(PrintWindowDialogTest, AnAbsentCupsQueueShowsTheNoPrinterMessageAndStillCloses) {
    PrintWindowDialog window(fields, printerFromSetting(QStringLiteral("cups:rollterm-no-such-queue")),
                             messages, clock);
    window.showModal();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.last(), PrintWindow::noPrinterBox());
    EXPECT_FLOAT_EQ(clock.waitedSeconds, 3.0f);
    EXPECT_FALSE(window.isLoaded());
}

// Closing from inside the wait must hide the dialog; a null dialog() also counts as not visible.
TEST_F(PrintWindowDialogTest, ClosingAtShutdownTakesTheWindowDown) {
    PrintWindowDialog window(fields, printerFromSetting(u"file:" + folder()), messages, clock);
    bool visibleAfterClose = true;
    clock.duringWait = [&](float) {
        window.close();
        visibleAfterClose = window.dialog() && window.dialog()->isVisible();
    };
    window.showModal();
    EXPECT_FALSE(visibleAfterClose);
    EXPECT_FALSE(window.isLoaded());
}

} // namespace
} // namespace rollterm
