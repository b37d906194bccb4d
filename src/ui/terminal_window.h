#pragma once
// The main window on screen: hosts the FRMFAC screen (1024 x 768, centred on a larger display), runs its
// activation when it becomes active after another window of the terminal, and closes when the logic says so.

#include "terminal/frmfac.h"
#include "ui/view_binder.h"

#include <QWidget>

#include <memory>

namespace rollterm::ui {

class QtTextMeasurer final : public TextMeasurer {
  public:
    int widthTwips(const QString& text, double fontSize, bool bold) const override;
};

class TerminalWindow : public QWidget {
    Q_OBJECT
  public:
    explicit TerminalWindow(FRMFAC& frmfac);
    ~TerminalWindow() override;
    // Another window of the terminal (the label window, the requirement log) has closed or given the
    // terminal back: the main window's activation runs once the present event is handled.
    void returnFromOtherWindow();

  protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

  private:
    void focusWindowChanged();
    void activate();

    FRMFAC& frmfac_;
    QWidget* canvas_;
    std::unique_ptr<ViewBinder> binder_;
    bool activatedOnce_ = false;
    bool otherWindowWasActive_ = false;
    bool closing_ = false;
};

} // namespace rollterm::ui
