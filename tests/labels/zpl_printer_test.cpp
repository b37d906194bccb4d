// ZPL labels sent to a network label printer, here a loopback server that answers like one, and written to a
// printer device.

#include "label_tools.h"
#include "labels/direct_label_window.h"
#include "labels/label_backends.h"
#include "labels/zpl_label_backend.h"
#include "support/recording_messages.h"
#include "support/test_clock.h"
#include "support/test_files.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace rollterm {
namespace {

using namespace rollterm::testing;

// A label printer on 127.0.0.1: answers ~HS with its three status strings (unless told to stay silent) and
// keeps everything it receives.
class LoopbackPrinter {
  public:
    // Listens on an ephemeral localhost port. All connections append to one shared received
    // buffer, and replies go out when the buffer ends with "~HS".
    explicit LoopbackPrinter(bool answersStatus = true) : answers_(answersStatus) {
        server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* s = server.nextPendingConnection()) {
                ++connections;
                QObject::connect(s, &QTcpSocket::readyRead, [this, s] {
                    received += s->readAll();
                    if (answers_ && received.endsWith("~HS"))
                        s->write("\x02"
                                 "030,0,0,0812,000,0,0,0,000,0,0,0\x03\r\n"
                                 "\x02"
                                 "001,0,0,0,1,2,4,0,00000000,1,000\x03\r\n"
                                 "\x02"
                                 "1234,0\x03\r\n");
                });
                // Bytes still unread at disconnect are kept too. The socket is counted as closed
                // and deleted later, outside its own signal.
                QObject::connect(s, &QTcpSocket::disconnected, [this, s] {
                    received += s->readAll();
                    ++closed;
                    s->deleteLater();
                });
            }
        });
    }
    // The "zpl:host:port" setting that points a backend at this server.
    QString setting() const { return QStringLiteral("zpl:127.0.0.1:%1").arg(server.serverPort()); }
    // Returns true once at least one connection was made and every connection has closed, pumping
    // events for up to 5 s so the server's signals run.
    bool waitClosed() {
        QElapsedTimer t;
        t.start();
        while (closed < connections || connections == 0) {
            if (t.elapsed() > 5000) return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return true;
    }

    QTcpServer server;
    QByteArray received;
    int connections = 0;
    int closed = 0;

  private:
    bool answers_;
};

// The ^GFA graphic field of a label as a picture (black dots black).
QImage graphicOf(const QByteArray& zpl) {
    // Captures the three numbers and the hex data of ^GFA; the third number is taken as bytes per
    // row.
    const QRegularExpression gfa(QStringLiteral("\\^GFA,(\\d+),(\\d+),(\\d+),([0-9A-F]+)\\^FS"));
    const auto m = gfa.match(QString::fromLatin1(zpl));
    if (!m.hasMatch()) return {};
    const int rowBytes = m.captured(3).toInt();
    const QByteArray bits = QByteArray::fromHex(m.captured(4).toLatin1());
    // With 100 bytes per row and 56000 data bytes this gives an 800 by 560 picture.
    const int rows = static_cast<int>(bits.size() / rowBytes);
    QImage image(rowBytes * 8, rows, QImage::Format_Grayscale8);
    // Bits run most significant first. Pixel x = 10 reads byte 1 with mask 0x20, and a set bit is
    // black.
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < rowBytes * 8; ++x)
            image.setPixel(
                x, y, (bits[y * rowBytes + x / 8] & (0x80 >> (x % 8))) ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    return image;
}

class ZplPrinterTest : public ::testing::Test {
  protected:
    // Each print runs the whole window cycle: activation, printing, the clock's wait and
    // unloading.
    void print(const LabelBackendFactory& printer) {
        DirectLabelWindow window(fields, printer, messages, clock);
        window.showModal();
    }
    RollLabelFields fields = sampleFields();
    RecordingMessages messages;
    TestClock clock;
};

// The server receives a single connection that closes. It carries the status request "~HS"
// followed by one label that starts with ^CI28 and has a single ^XA/^XZ pair.
TEST_F(ZplPrinterTest, SendsOneLabelWithTheTextAsGraphicAndTheRollNumberAsPrinterBarcode) {
    LoopbackPrinter printer;
    print(labelBackendFactory(printer.setting()));
    ASSERT_TRUE(printer.waitClosed());
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(printer.connections, 1);

    const QByteArray& zpl = printer.received;
    ASSERT_TRUE(zpl.startsWith("~HS^XA\n^CI28\n")) << zpl.left(40).toStdString();
    EXPECT_TRUE(zpl.endsWith("^XZ\n"));
    EXPECT_EQ(zpl.count("^XA"), 1);
    EXPECT_EQ(zpl.count("^XZ"), 1);
    // The printer draws the roll number itself as a Code 128 barcode from this command.
    EXPECT_TRUE(zpl.contains("^BY2^BCN,120,Y,N,N^FH_^FD>:2612110101001^FS"));

    // The text is drawn (a label's worth of dots, not blank) and leaves the barcode's place to the printer.
    const QImage graphic = graphicOf(zpl);
    ASSERT_EQ(graphic.size(), QSize(800, 560));
    int black = 0, blackInBarcodeArea = 0;
    for (int y = 0; y < graphic.height(); ++y)
        for (int x = 0; x < graphic.width(); ++x)
            if (qGray(graphic.pixel(x, y)) < 128) {
                ++black;
                if (y >= 368) ++blackInBarcodeArea;
            }
    // More than 5000 black dots show the text was drawn. None at row 368 or below shows that area
    // is left for the printer's barcode.
    EXPECT_GT(black, 5000);
    EXPECT_EQ(blackInBarcodeArea, 0);
}

// With ^FH_ the underscore introduces hex codes, so ^, ~ and _ travel as _5E, _7E and _5F, and >
// is written as ><. Only the label's own ^XZ remains and no ~JA command survives.
TEST_F(ZplPrinterTest, ARollNumberCannotIssuePrinterCommands) {
    fields.LabelRollNo = QStringLiteral("12^XZ~JA_>9");
    const QByteArray zpl = zplLabel(fields);
    EXPECT_TRUE(zpl.contains("^FH_^FD>:12_5EXZ_7EJA_5F><9^FS")) << zpl.right(80).toStdString();
    EXPECT_EQ(zpl.count("^XZ"), 1);
    EXPECT_FALSE(zpl.contains("~JA"));
}

// The device is an empty file created beforehand. Afterwards it must hold exactly the bytes
// zplLabel produces for these fields.
TEST_F(ZplPrinterTest, WritesTheLabelToAPrinterDevice) {
    QTemporaryDir dir;
    const QString device = dir.filePath(QStringLiteral("lp0"));
    writeFile(device, {});
    print(labelBackendFactory(u"zpl:" + device));
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(readFile(device), zplLabel(fields));
}

// name labels the case. printer is called inside the test, so each case sets up its backend at
// test time.
struct MissingPrinter {
    const char* name;
    std::function<LabelBackendFactory()> printer;
};

// Lets googletest print a case by its name in failure messages.
void PrintTo(const MissingPrinter& p, std::ostream* os) {
    *os << p.name;
}

class ZplMissingPrinter : public ZplPrinterTest, public ::testing::WithParamInterface<MissingPrinter> {};

// Every kind of missing printer shows one no-printer message and still takes the 3 s wait.
TEST_P(ZplMissingPrinter, ShowsTheNoPrinterMessageAndGoesOn) {
    print(GetParam().printer());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.last(), PrintWindow::noPrinterBox());
    EXPECT_FLOAT_EQ(clock.waitedSeconds, 3.0f);
}

// Port 0 gets a free port from the system. Closing the server leaves nothing listening there, so
// the connection is refused.
LabelBackendFactory refusedConnection() {
    // A port nobody listens on: bind one, note it, let it go.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return labelBackendFactory(QStringLiteral("zpl:127.0.0.1:%1").arg(port));
}

INSTANTIATE_TEST_SUITE_P(
    Printers, ZplMissingPrinter,
    ::testing::Values(
        MissingPrinter{"Refused", refusedConnection},
        MissingPrinter{"SilentPrinter",
                       [] {
                           // Static, so the silent server stays listening after this call returns
                           // and for the rest of the run. The backend is built directly so it can
                           // be given explicit Timeouts.
                           static LoopbackPrinter silent(false);
                           const quint16 port = silent.server.serverPort();
                           return LabelBackendFactory([port] {
                               return std::make_unique<ZplLabelBackend>(
                                   QStringLiteral("127.0.0.1"), port,
                                   ZplLabelBackend::Timeouts{1000, 300, 1000});
                           });
                       }},
        MissingPrinter{"MissingDevice",
                       [] { return labelBackendFactory(QStringLiteral("zpl:/nonexistent/lp0")); }},
        MissingPrinter{"BadPort", [] { return labelBackendFactory(QStringLiteral("zpl:127.0.0.1:99999")); }},
        MissingPrinter{"NoCupsHere", [] { return labelBackendFactory(QStringLiteral("cups:labels")); }},
        MissingPrinter{"UnknownKind", [] { return labelBackendFactory(QStringLiteral("lpt1")); }},
        MissingPrinter{"EmptyFolder", [] { return labelBackendFactory(QStringLiteral("file:")); }}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace rollterm
