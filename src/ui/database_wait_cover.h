#pragma once
// The cover over the terminal while a database call has not answered: after a short moment it dims the
// window the operator is looking at (the main window, the label window, the requirement log) and says, in
// Korean and English, what the terminal waits for and the seconds left to the statement bound. It goes as
// soon as the answer comes. The taps themselves are swallowed by the database thread's wait, not here.

#include "frame/database_wait.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <vector>

class QWidget;

namespace rollterm::ui {

class DatabaseWaitCover final : public QObject, public DatabaseWaitNotice {
  public:
    // A wait shorter than this shows nothing: most answers come well within it.
    static constexpr int kShowAfterMs = 300;

    // `mainWindow` is the window covered when no other window of the terminal is active.
    explicit DatabaseWaitCover(QWidget* mainWindow);
    ~DatabaseWaitCover() override;

    void waitBegins(const DatabaseWait& wait) override;
    void waitEnds() override;

    // The cover on screen now (nullptr when none), and what it says.
    QWidget* shownCover() const;
    DatabaseWaitText shownText() const;

  private:
    class Cover;
    void appear();
    void refresh();
    void remove();

    struct Wait {
        DatabaseWait wait;
        QElapsedTimer since;
    };
    QWidget* mainWindow_;
    std::vector<Wait> waits_; // outermost first; the cover speaks of the innermost
    QTimer showDelay_;
    QTimer countdown_;
    QPointer<Cover> cover_; // a child of the window it covers, which may close under it
};

} // namespace rollterm::ui
