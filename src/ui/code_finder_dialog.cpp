/*
 * A modal touch dialog for searching a CodeFinderList and picking one code and name row. Typing
 * restarts a 250 ms single-shot timer, and Enter searches at once. search asks the list for the
 * rows matching the box text and puts them into FinderRowsModel, the two-column model behind the
 * table. OK is enabled only while a row is selected. OK or a double-click stores the selected row
 * in chosen_ and accepts the dialog. CodeFinderDialogPopup::ShowList runs the dialog over the
 * active window and returns dialog.chosen(), or nothing if the dialog is not accepted.
 */
#include "ui/code_finder_dialog.h"

#include "ui/view_binder.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace rollterm::ui {

// The listed rows: code in column 0, name in column 1.
class FinderRowsModel : public QAbstractTableModel {
  public:
    // settings_ is held by reference and read on every headerData call, so the settings passed in
    // must outlive the model.
    FinderRowsModel(const CodeFinderSettings& s, QObject* parent)
        : QAbstractTableModel(parent), settings_(s) {}
    int rowCount(const QModelIndex& p = {}) const override {
        // A flat table: only the invisible root has rows, and child indexes report none.
        return p.isValid() ? 0 : static_cast<int>(rows_.size());
    }
    int columnCount(const QModelIndex& p = {}) const override { return p.isValid() ? 0 : 2; }
    QVariant data(const QModelIndex& i, int role) const override {
        if (role != Qt::DisplayRole) return {};
        const CodeFinderRow& r = rows_[static_cast<std::size_t>(i.row())];
        return i.column() == 0 ? r.code : r.name;
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        if (role != Qt::DisplayRole || o != Qt::Horizontal) return {};
        return section == 0 ? settings_.codeColumn.header : settings_.nameColumn.header;
    }
    // The reset makes attached views drop their rows and selection before the new list shows.
    void setRows(std::vector<CodeFinderRow> rows) {
        beginResetModel();
        rows_ = std::move(rows);
        endResetModel();
    }
    const CodeFinderRow& row(int i) const { return rows_[static_cast<std::size_t>(i)]; }

  private:
    const CodeFinderSettings& settings_;
    std::vector<CodeFinderRow> rows_;
};

namespace {
// List widths are in character units of the list's font.
int listPixels(double units) {
    // For example, 10 units gives 10*14+16 = 156 pixels, and 0 units gives 16.
    return static_cast<int>(units * 14 + 16);
}
} // namespace

CodeFinderDialog::CodeFinderDialog(CodeFinderList& list, QWidget* parent) : QDialog(parent), list_(list) {
    const CodeFinderSettings& s = list.settings();
    setObjectName(QStringLiteral("CodeFinder"));
    setWindowTitle(s.title);
    setModal(true);
    setFont(elementFont(14, false));
    resize(720, 640);

    searchBox_ = new QLineEdit(this);
    searchBox_->setObjectName(QStringLiteral("finderSearch"));
    searchBox_->setPlaceholderText(QStringLiteral("찾을 코드 또는 이름"));
    searchBox_->setMinimumHeight(48);
    searchBox_->setClearButtonEnabled(true);
    // "E": the search starts in Latin input; "H": Korean input.
    searchBox_->setInputMethodHints(s.modeLetter == u"E" ? Qt::ImhPreferLatin : Qt::ImhNone);

    model_ = new FinderRowsModel(list.settings(), this);
    view_ = new QTableView(this);
    view_->setObjectName(QStringLiteral("finderList"));
    view_->setModel(model_);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->verticalHeader()->setVisible(false);
    view_->verticalHeader()->setDefaultSectionSize(48); // rows a finger can hit
    view_->horizontalHeader()->setStretchLastSection(true);
    // A code width of 0 or less hides the code column, leaving only the names.
    view_->setColumnHidden(0, s.codeColumn.width <= 0);
    view_->setColumnWidth(0, listPixels(s.codeColumn.width));
    view_->setColumnWidth(1, listPixels(s.nameColumn.width));

    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("finderStatus"));
    ok_ = new QPushButton(QStringLiteral("확인"), this);
    ok_->setObjectName(QStringLiteral("finderOk"));
    auto* cancel = new QPushButton(QStringLiteral("취소"), this);
    cancel->setObjectName(QStringLiteral("finderCancel"));
    for (QPushButton* b : {ok_, cancel}) {
        b->setMinimumSize(160, 56);
        // With auto-default off, Enter in the search box presses no button; returnPressed runs
        // search instead.
        b->setAutoDefault(false);
    }
    ok_->setEnabled(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(status_, 1);
    buttons->addWidget(ok_);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(searchBox_);
    layout->addWidget(view_, 1);
    layout->addLayout(buttons);

    searchDelay_ = new QTimer(this);
    searchDelay_->setSingleShot(true);
    searchDelay_->setInterval(250);
    connect(searchDelay_, &QTimer::timeout, this, &CodeFinderDialog::search);
    // Each edit restarts the single-shot timer, so one search runs 250 ms after typing pauses. For
    // example, three letters typed 100 ms apart give a single search.
    connect(searchBox_, &QLineEdit::textEdited, searchDelay_, qOverload<>(&QTimer::start));
    connect(searchBox_, &QLineEdit::returnPressed, this, &CodeFinderDialog::search);
    connect(view_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { ok_->setEnabled(view_->selectionModel()->hasSelection()); });
    connect(view_, &QTableView::doubleClicked, this, &CodeFinderDialog::choose);
    connect(ok_, &QPushButton::clicked, this, &CodeFinderDialog::choose);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The first search runs with the empty box, so the list is already filled when the dialog
    // opens.
    search();
}

CodeFinderDialog::~CodeFinderDialog() = default;

void CodeFinderDialog::search() {
    // Stopping the timer keeps an Enter press from being followed by a second, delayed search of
    // the same text.
    searchDelay_->stop();
    auto rows = list_.rows(searchBox_->text());
    // An empty optional means the list could not be read: the table is emptied and the status line
    // says so.
    if (!rows) {
        model_->setRows({});
        status_->setText(QStringLiteral("목록을 읽지 못했습니다."));
        return;
    }
    const int n = static_cast<int>(rows->size());
    model_->setRows(std::move(*rows));
    status_->setText(QStringLiteral("%1 건").arg(n));
    // A model reset clears the selection without emitting selectionChanged, so OK is switched off
    // here by hand.
    ok_->setEnabled(false);
    // A single hit is selected at once, which enables OK through selectionChanged, so one tap
    // confirms it.
    if (n == 1) view_->selectRow(0);
}

void CodeFinderDialog::choose() {
    const QModelIndexList selected = view_->selectionModel()->selectedRows();
    if (selected.isEmpty()) return;
    chosen_ = model_->row(selected.first().row());
    accept();
}

std::optional<CodeFinderRow> CodeFinderDialogPopup::ShowList(CodeFinderList& list) {
    ViewBinder::syncAll();
    // The dialog is parented to the active window so it sits over it, and as a stack object it is
    // destroyed when ShowList returns.
    CodeFinderDialog dialog(list, QApplication::activeWindow());
    // Cancel, Escape or closing the window all give an empty result.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.chosen();
}

} // namespace rollterm::ui
