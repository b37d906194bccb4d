// The label printing component writing labels as files: what lands in the folder must show the roll's fields
// and carry a barcode that a scanner reads back as the roll number.

#include "frame/app_error.h"
#include "label_tools.h"
#include "labels/file_label_backend.h"
#include "labels/label_backends.h"
#include "labels/label_layout.h"
#include "labels/label_printer.h"
#include "support/test_files.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace rollterm {
namespace {

using namespace rollterm::testing;

// Fills the component as the print window does and runs its three operations.
void printWith(LabelPrinter& printer, const RollLabelFields& f) {
    // Position i of the component gets byPosition[i]; the field-position test in the print window
    // tests expects this same order. The array has nine entries, and setProperty rejects 9 and -1
    // in the misuse test.
    const QString* byPosition[] = {&f.LabelComboName,  &f.LabelStyleNo,      &f.LabelNeedles,
                                   &f.LabelFabricName, &f.LabelCustomerName, &f.LabelJobDate,
                                   &f.LabelWeight,     &f.LabelLotNo,        &f.LabelRollNo};
    for (int i = 0; i < LabelPrinter::kPropertyCount; ++i)
        printer.setProperty(i, *byPosition[i]);
    // Runs operation numbers 9, 10 and 13 in this order. The misuse test shows that 11 is rejected
    // and that printing before opening throws, so the sequence matters.
    for (int op : {9, 10, 13})
        printer.invoke(op);
}

// Each test gets a fresh temporary directory, which is removed with the fixture. folder() names a
// "labels" subfolder that no test creates, so the backend has to make it before writing.
class LabelFilesTest : public ::testing::Test {
  protected:
    QString folder() const { return dir.filePath(QStringLiteral("labels")); }
    QTemporaryDir dir;
};

TEST_F(LabelFilesTest, PngAndPdfShowTheFieldsAndTheRollNumberAsBarcode) {
    const RollLabelFields f = sampleFields();
    // A reference is kept before ownership moves into the printer. It stays usable only while the
    // printer is alive, which covers the rest of the test.
    auto backend = std::make_unique<FileLabelBackend>(folder());
    FileLabelBackend& files = *backend;
    LabelPrinter printer(std::move(backend));
    printWith(printer, f);

    // filesIn returns full paths sorted by name. Comparing whole lists shows the folder holds
    // exactly one PNG, the one the backend reports, and nothing else.
    ASSERT_EQ(filesIn(folder(), QStringLiteral(".png")), QStringList{files.lastPng()});
    ASSERT_EQ(filesIn(folder(), QStringLiteral(".pdf")), QStringList{files.lastPdf()});
    // The file name starts with the roll number and an underscore. For the sample roll, that is
    // "2612110101001_".
    EXPECT_TRUE(QFileInfo(files.lastPng()).fileName().startsWith(u"2612110101001_"));

    // The scanner must read exactly one Code 128 barcode, the roll number, from the picture and
    // from the rendered PDF page alike.
    EXPECT_EQ(scanBarcodes(files.lastPng()), QStringList{f.LabelRollNo});
    EXPECT_EQ(scanPdfBarcodes(files.lastPdf()), QStringList{f.LabelRollNo});

    const QImage png(files.lastPng());
    // The PNG carries the fields as text entries keyed by field name, so they can be read back
    // without decoding the picture.
    EXPECT_EQ(png.text(QStringLiteral("RollNo")), f.LabelRollNo);
    EXPECT_EQ(png.text(QStringLiteral("CustomerName")), f.LabelCustomerName);
    EXPECT_EQ(png.text(QStringLiteral("ComboName")), f.LabelComboName);
    EXPECT_EQ(png.text(QStringLiteral("Needles")), f.LabelNeedles);

    // The page's text is real text, Korean included.
    const QString text = pdfText(files.lastPdf());
    // pdftotext must find every field value, Korean ones included. That only works if the page
    // holds extractable text rather than drawn shapes.
    for (const QString& value :
         {f.LabelJobDate, f.LabelRollNo, f.LabelStyleNo, f.LabelCustomerName, f.LabelLotNo, f.LabelFabricName,
          f.LabelComboName, f.LabelWeight, f.LabelNeedles})
        EXPECT_TRUE(text.contains(value)) << value.toStdString() << " missing from: " << text.toStdString();
}

// Cleared lot and weight fields give empty text entries. The barcode still scans, because it
// depends only on the roll number.
TEST_F(LabelFilesTest, EmptyFieldsPrintEmpty) {
    RollLabelFields f = sampleFields();
    f.LabelLotNo.clear();
    f.LabelWeight.clear();
    auto backend = std::make_unique<FileLabelBackend>(folder());
    FileLabelBackend& files = *backend;
    LabelPrinter printer(std::move(backend));
    printWith(printer, f);
    const QImage png(files.lastPng());
    EXPECT_EQ(png.text(QStringLiteral("LotNo")), QString());
    EXPECT_EQ(png.text(QStringLiteral("Weight")), QString());
    EXPECT_EQ(scanBarcodes(files.lastPng()), QStringList{f.LabelRollNo});
}

// Every '.', '/' and space becomes '_'. So "../../x y" turns into six underscores, then "x_y",
// then the separating underscore, and the file stays directly in the folder.
TEST_F(LabelFilesTest, ARollNumberNeverLeavesTheLabelFolder) {
    RollLabelFields f = sampleFields();
    f.LabelRollNo = QStringLiteral("../../x y");
    auto backend = std::make_unique<FileLabelBackend>(folder());
    FileLabelBackend& files = *backend;
    LabelPrinter printer(std::move(backend));
    printWith(printer, f);
    EXPECT_EQ(QFileInfo(files.lastPng()).absolutePath(), QFileInfo(folder()).absoluteFilePath());
    EXPECT_TRUE(QFileInfo(files.lastPng()).fileName().startsWith(u"______x_y_"));
    // Only the file name is altered; the barcode still carries the roll number exactly as given.
    EXPECT_EQ(scanBarcodes(files.lastPng()), QStringList{f.LabelRollNo});
}

// Each backend gets a clock that always returns the same moment, so both prints of one roll share
// a timestamp. Two files of each kind must still appear, meaning neither print overwrote the
// other.
TEST_F(LabelFilesTest, TwoLabelsOfOneRollAtOneMomentKeepBothFiles) {
    const QDateTime at(QDate(2026, 12, 11), QTime(23, 59, 58));
    for (int i = 0; i < 2; ++i) {
        LabelPrinter printer(std::make_unique<FileLabelBackend>(folder(), [at] { return at; }));
        printWith(printer, sampleFields());
    }
    EXPECT_EQ(filesIn(folder(), QStringLiteral(".png")).size(), 2);
    EXPECT_EQ(filesIn(folder(), QStringLiteral(".pdf")).size(), 2);
}

// The setting has the form "kind:path". "file" writes both formats, "png" and "pdf" write one
// each, and "PNG" behaves like "png". Each case writes to its own subfolder so the counts stay
// separate.
TEST_F(LabelFilesTest, APrinterSettingForOneFormatWritesOnlyThatFormat) {
    const struct {
        const char* kind;
        int png, pdf;
    } cases[] = {{"file", 1, 1}, {"png", 1, 0}, {"pdf", 0, 1}, {"PNG", 1, 0}};
    for (const auto& c : cases) {
        const QString where = dir.filePath(QString::fromLatin1(c.kind));
        // labelBackendFactory returns a factory, which is called at once to build the backend the
        // printer will own.
        LabelPrinter printer(labelBackendFactory(QString::fromLatin1(c.kind) + u':' + where)());
        printWith(printer, sampleFields());
        const QStringList pngs = filesIn(where, QStringLiteral(".png"));
        const QStringList pdfs = filesIn(where, QStringLiteral(".pdf"));
        EXPECT_EQ(pngs.size(), c.png) << c.kind;
        EXPECT_EQ(pdfs.size(), c.pdf) << c.kind;
        // Whichever is written carries the roll number as a barcode a scanner reads.
        if (!pngs.isEmpty()) {
            EXPECT_EQ(scanBarcodes(pngs.first()), QStringList{sampleFields().LabelRollNo});
        }
        if (!pdfs.isEmpty()) {
            EXPECT_EQ(scanPdfBarcodes(pdfs.first()), QStringList{sampleFields().LabelRollNo});
        }
    }
}

// In Png mode no PDF is written, so lastPdf stays empty. The picture is compared with
// LabelLayout::render at the backend's kDpi.
TEST_F(LabelFilesTest, ThePngIsTheLabelAsDrawnInGreyLevels) {
    auto backend = std::make_unique<FileLabelBackend>(folder(), FileLabelBackend::Png);
    FileLabelBackend& files = *backend;
    LabelPrinter printer(std::move(backend));
    printWith(printer, sampleFields());
    EXPECT_TRUE(files.lastPdf().isEmpty());
    const QImage png(files.lastPng());
    const QImage drawn = LabelLayout::render(sampleFields(), FileLabelBackend::kDpi);
    ASSERT_EQ(png.size(), drawn.size());
    // Every pixel as drawn (the label is black on white, so grey levels lose nothing).
    EXPECT_EQ(png.convertToFormat(QImage::Format_Grayscale8),
              drawn.convertToFormat(QImage::Format_Grayscale8));
    // allGray confirms the PNG carries no colour, only grey levels.
    EXPECT_TRUE(png.allGray());
}

// A plain file named "plain" means "plain/labels" cannot be created as a folder. Printing then has
// to throw PrinterError with number 482 instead of writing anything.
TEST_F(LabelFilesTest, AFolderThatCannotBeWrittenIsAPrinterError) {
    writeFile(dir.filePath(QStringLiteral("plain")), "not a folder");
    LabelPrinter printer(std::make_unique<FileLabelBackend>(dir.filePath(QStringLiteral("plain/labels"))));
    try {
        printWith(printer, sampleFields());
        FAIL() << "printed into a file";
    } catch (const PrinterError& e) {
        EXPECT_EQ(e.number(), 482);
    }
}

// A printer built with no backend throws PrinterError 484 as soon as it is asked to open.
TEST(LabelPrinter, WithoutAPrinterOpeningReports484) {
    LabelPrinter printer(nullptr);
    try {
        printer.invoke(LabelPrinter::OpenPrinter);
        FAIL() << "opened no printer";
    } catch (const PrinterError& e) {
        EXPECT_EQ(e.number(), 484);
    }
}

// Out-of-range property positions, the unknown operation 11, and printing before opening each
// throw AppError. Composing alone succeeds but writes no PNG.
TEST(LabelPrinter, MisuseIsAGeneralErrorNotAPrinterError) {
    QTemporaryDir dir;
    LabelPrinter printer(std::make_unique<FileLabelBackend>(dir.path()));
    EXPECT_THROW(printer.setProperty(9, QStringLiteral("x")), AppError);
    EXPECT_THROW(printer.setProperty(-1, QStringLiteral("x")), AppError);
    EXPECT_THROW(printer.invoke(11), AppError);
    printer.invoke(LabelPrinter::ComposeLabel);
    EXPECT_THROW(printer.invoke(LabelPrinter::PrintLabel), AppError); // not opened
    EXPECT_TRUE(filesIn(dir.path(), QStringLiteral(".png")).isEmpty());
}

} // namespace
} // namespace rollterm
