#include "ui/print_window_dialog.h"

#include <QDialog>
#include <QLabel>
#include <QPixmap>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace rollterm {

namespace {

constexpr int kPictureWidth = 600;

// The dialog calls back once, when it is first shown (the window's activation).
class ActivatingDialog final : public QDialog {
  public:
    ActivatingDialog(QWidget* parent, std::function<void()> onActivate)
        : QDialog(parent), onActivate_(std::move(onActivate)) {}

  protected:
    void showEvent(QShowEvent* event) override {
        QDialog::showEvent(event);
        if (activated_) return;
        activated_ = true;
        // After the window is on screen, so the operator sees it while the label prints.
        QTimer::singleShot(0, this, [this] { onActivate_(); });
    }

  private:
    std::function<void()> onActivate_;
    bool activated_ = false;
};

} // namespace

PrintWindowDialog::PrintWindowDialog(const RollLabelFields& fields, LabelBackendFactory printer,
                                     MessageService& messages, Clock& clock, QWidget* parent,
                                     LabelLedger* ledger)
    : fields_(fields), printer_(std::move(printer)), messages_(messages), clock_(clock), parent_(parent),
      ledger_(ledger) {}

PrintWindowDialog::~PrintWindowDialog() {
    delete dialog_;
}

void PrintWindowDialog::showModal() {
    if (dialog_) return; // a modal window is shown once
    // A fresh window, with a fresh printing component, for every print.
    window_ =
        std::make_unique<PrintWindow>(fields_, printer_ ? printer_() : nullptr, messages_, clock_, ledger_);
    // The label shows as soon as it is composed; the printed report shows it if it came first.
    window_->onComposed = [this] { showLabel(); };
    window_->onPrinted = [this] { showLabel(); };
    window_->onUnload = [this] {
        if (dialog_) dialog_->accept();
    };

    auto* dialog = new ActivatingDialog(parent_, [this] { activate(); });
    dialog->setObjectName(QStringLiteral("FRMPRT"));
    dialog->setWindowTitle(QStringLiteral("Form2"));
    dialog->setModal(true);
    picture_ = new QLabel(dialog);
    picture_->setObjectName(QStringLiteral("BPmanager"));
    picture_->setAlignment(Qt::AlignCenter);
    picture_->setMinimumSize(kPictureWidth, kPictureWidth * 7 / 10);
    picture_->setStyleSheet(QStringLiteral("background: white;"));
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(picture_);
    dialog_ = dialog;

    dialog->exec();

    dialog_ = nullptr;
    picture_ = nullptr;
    delete dialog;
    window_.reset();
}

void PrintWindowDialog::activate() {
    if (window_) window_->Form_Activate();
}

void PrintWindowDialog::showLabel() {
    if (!picture_ || !window_ || !picture_->pixmap().isNull()) return;
    const QImage label = window_->labelImage();
    if (label.isNull()) return;
    picture_->setPixmap(QPixmap::fromImage(label.scaledToWidth(kPictureWidth, Qt::SmoothTransformation)));
}

void PrintWindowDialog::close() {
    // Shutdown while a label prints: the window goes now; its activation finishes its wait and unloads.
    if (dialog_) dialog_->reject();
}

} // namespace rollterm
