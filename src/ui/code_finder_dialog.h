#pragma once
// The code finder popup on screen: a modal, touch-sized list of a master table's code and name columns with a
// search box. The operator taps a row and OK (or double-taps the row); Cancel chooses nothing.

#include "reqlog/code_finder.h"

#include <QDialog>

#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTimer;

namespace rollterm::ui {

class FinderRowsModel;

class CodeFinderDialog : public QDialog {
    Q_OBJECT
  public:
    CodeFinderDialog(CodeFinderList& list, QWidget* parent);
    ~CodeFinderDialog() override;
    std::optional<CodeFinderRow> chosen() const { return chosen_; }
    // Reads the list again for the search box's text.
    void search();

  private:
    void choose();

    CodeFinderList& list_;
    FinderRowsModel* model_;
    QLineEdit* searchBox_;
    QTableView* view_;
    QLabel* status_;
    QPushButton* ok_;
    QTimer* searchDelay_;
    std::optional<CodeFinderRow> chosen_;
};

// The popup the requirement log window calls: a CodeFinderDialog over the active window.
class CodeFinderDialogPopup final : public CodeFinderPopup {
  public:
    std::optional<CodeFinderRow> ShowList(CodeFinderList& list) override;
};

} // namespace rollterm::ui
