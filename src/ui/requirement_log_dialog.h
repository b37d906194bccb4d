#pragma once
// The requirement log window on screen: a top-level window, not modal, showing FJFQ0107's elements through
// the view binder, with the window's keys (command keys, F9 and Enter in the look-up fields) delivered to the
// logic. RequirementLogHost opens it from the main window's date label and closes it at shutdown.

#include "frame/window_host.h"
#include "reqlog/requirement_log_window.h"
#include "ui/code_finder_dialog.h"
#include "ui/view_binder.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

namespace rollterm::ui {

// Windows virtual-key code and shift bits of a Qt key event (0 for a key the window's logic does not know).
int windowsKeyCode(int qtKey);
int shiftBits(Qt::KeyboardModifiers modifiers);

class RequirementLogDialog : public QWidget {
    Q_OBJECT
  public:
    // Loads the window (Form_Load) once its widgets exist.
    RequirementLogDialog(ConnectionProvider& provider, MessageService& messages, Clock& clock,
                         CodeFinderPopup& popup, QWidget* parent = nullptr);
    ~RequirementLogDialog() override;
    FJFQ0107& logic() { return *logic_; }
    ViewBinder& binder() { return *binder_; }

  signals:
    void closed();

  protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

  private:
    void decorateFields();
    bool handleKey(QKeyEvent* e);
    void closeIfRequested();

    std::unique_ptr<FJFQ0107> logic_;
    std::unique_ptr<ViewBinder> binder_;
    bool closing_ = false;
};

class RequirementLogHost final : public WindowHost {
  public:
    RequirementLogHost(ConnectionProvider& provider, MessageService& messages, Clock& clock);
    ~RequirementLogHost() override;
    void openOrRaise() override;
    bool isLoaded() const override;
    void closeIfLoaded() override;
    RequirementLogDialog* window() const { return window_.data(); }
    // Runs after the window has closed (the main window takes the terminal back).
    std::function<void()> onClosed;

  private:
    ConnectionProvider& provider_;
    MessageService& messages_;
    Clock& clock_;
    CodeFinderDialogPopup popup_;
    QPointer<RequirementLogDialog> window_;
};

} // namespace rollterm::ui
