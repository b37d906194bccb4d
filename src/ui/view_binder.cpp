/*
 * Mirrors a ViewForm's element tree in Qt widgets and keeps them in step. The constructor builds
 * one widget per element (a timer becomes a QTimer with no widget), records maps both ways between
 * elements and widgets, hooks the form's repaintNow and syncs once. Widget signals and focus
 * changes become element callbacks run through deliver, which then calls syncAll. Every live
 * binder then compares its elements with its widgets and touches only what differs. Grids keep
 * layout and cell revisions apart, so a cell edit redraws only its rows.
 */
#include "ui/view_binder.h"

#include "ui/element_widget.h"
#include "ui/grid_model.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>

#include <set>

namespace rollterm::ui {
namespace {

// Every live binder: the constructor inserts and the destructor erases, so syncAll reaches only
// binders that still exist.
std::set<ViewBinder*>& binders() {
    static std::set<ViewBinder*> all;
    return all;
}

int deliveryDepth = 0;

// Grid widths are in the grid's character units (0: the grid's default of 8.43 characters).
int columnPixels(double units) {
    // Zero or negative units take the default: 8.43 * 7.5 + 8 = 71.2, so 71 px. A width of 10
    // units gives 83 px.
    return static_cast<int>((units > 0 ? units : 8.43) * 7.5 + 8);
}

} // namespace

// checked is read only from Option elements. painted is set true so that the first look always
// differs from the default entry that looks_[e] creates, and each widget is painted once.
ViewBinder::ElementLook ViewBinder::lookOf(const Element& e) {
    ElementLook l;
    l.caption = e.caption;
    l.background = e.background;
    l.foreground = e.foreground;
    l.fontSize = e.fontSize;
    l.bold = e.bold;
    l.wordWrap = e.wordWrap;
    l.align = e.align;
    l.faceLines = e.face.lines;
    l.faceGround = e.face.ground;
    l.faceInk = e.face.ink;
    l.raised = e.raised;
    l.enabled = e.enabled;
    l.checked = e.kind == ElementKind::Option && static_cast<const Option&>(e).checked;
    l.painted = true;
    return l;
}

// Each field is divided on its own and truncated.
QRect pixelRect(const Twips& t) {
    return QRect(t.left / kTwipsPerPixel, t.top / kTwipsPerPixel, t.width / kTwipsPerPixel,
                 t.height / kTwipsPerPixel);
}

// Adds each ancestor's top-left, the same nesting that build gives the widgets.
QRect screenRect(const Element* e) {
    QRect r = pixelRect(e->geometry);
    for (const Element* p = e->parent; p; p = p->parent)
        r.translate(pixelRect(p->geometry).topLeft());
    return r;
}

QColor toColor(const Rgb& c) {
    return QColor(c.r, c.g, c.b);
}

QFont elementFont(double pointSize, bool bold) {
    QFont f(QStringLiteral("Noto Sans CJK KR"));
    // A size of zero or below falls back to 10 pt.
    f.setPointSizeF(pointSize > 0 ? pointSize : 10);
    f.setBold(bold);
    return f;
}

QString displayText(const QString& caption) {
    QString s = caption;
    // CR LF goes first, so "A\r\nB\rC" becomes "A\nB\nC" and not two line feeds for one break.
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(u'\r', u'\n');
    return s;
}

ViewBinder::ViewBinder(ViewForm& form, QWidget* host) : form_(form), host_(host) {
    binders().insert(this);
    host_->setFixedSize(pixelRect(form.clientArea).size());
    if (form.background) {
        host_->setAutoFillBackground(true);
        QPalette pal = host_->palette();
        pal.setColor(QPalette::Window, toColor(*form.background));
        host_->setPalette(pal);
    }
    for (Element* e : form.topLevel())
        build(e, host_);
    // Lets the logic show its state in the middle of a callback: sync, then process pending events
    // except user input, so painting happens but no new tap arrives.
    form.repaintNow = [this] {
        sync();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    sync();
}

// The erase keeps syncAll off this binder. repaintNow is cleared because its lambda captures this.
// The cursor override is restored only if this binder pushed one, keeping set and restore
// balanced.
ViewBinder::~ViewBinder() {
    binders().erase(this);
    form_.repaintNow = nullptr;
    if (busyPointer_) QApplication::restoreOverrideCursor();
}

QWidget* ViewBinder::widgetFor(const Element* e) const {
    auto it = widgets_.find(e);
    return it == widgets_.end() ? nullptr : it->second;
}

void ViewBinder::deliver(const std::function<void()>& callback) {
    ++deliveryDepth;
    callback();
    --deliveryDepth;
    syncAll();
}

void ViewBinder::syncAll() {
    // Walks a copy and rechecks membership, so a binder destroyed while others sync is skipped.
    for (ViewBinder* b : std::vector<ViewBinder*>(binders().begin(), binders().end()))
        if (binders().count(b)) b->sync();
}

// Recursive. A timer returns before the child loop, so any children it has get no widgets.
QWidget* ViewBinder::build(Element* e, QWidget* parent) {
    QWidget* w = nullptr;
    switch (e->kind) {
    case ElementKind::Timer: {
        // Parented to the binder, so it dies with it. It starts at once and its ticks run as
        // delivered events.
        auto* t = new QTimer(this);
        auto* timer = static_cast<Timer*>(e);
        t->setInterval(timer->intervalMs);
        connect(t, &QTimer::timeout, this, [timer] {
            if (timer->onTick) deliver(timer->onTick);
        });
        t->start();
        timers_.push_back(t);
        return nullptr;
    }
    case ElementKind::TextBox: {
        auto* tb = static_cast<TextBox*>(e);
        auto* edit = new QLineEdit(parent);
        if (tb->password) edit->setEchoMode(QLineEdit::Password);
        if (tb->maxLength > 0) edit->setMaxLength(tb->maxLength);
        edit->setFont(elementFont(tb->fontSize, true));
        edit->setStyleSheet(
            QStringLiteral("QLineEdit { lineedit-password-character: 42; padding: 2px 8px; }"));
        // textEdited fires only on operator edits, not on setText from sync. Without a callback
        // the text goes straight into the element, with no sync.
        connect(edit, &QLineEdit::textEdited, this, [tb](const QString& text) {
            if (tb->onTextEdited)
                deliver([tb, text] { tb->onTextEdited(text); });
            else
                tb->setText(text);
        });
        edit->installEventFilter(this);
        w = edit;
        break;
    }
    case ElementKind::ComboBox: {
        auto* cb = static_cast<ComboBox*>(e);
        auto* combo = new QComboBox(parent);
        combo->setFont(elementFont(cb->fontSize, false));
        connect(combo, &QComboBox::activated, this, [cb](int index) {
            // Stored before the callback, so the callback sees the new index.
            cb->currentIndex = index;
            if (cb->onActivated)
                deliver([cb, index] { cb->onActivated(index); });
            else
                syncAll();
        });
        combo->installEventFilter(this);
        w = combo;
        break;
    }
    case ElementKind::Grid: {
        auto* g = static_cast<Grid*>(e);
        auto* view = new QTableView(parent);
        auto* model = new GridModel(g, view);
        view->setModel(model);
        view->setFont(elementFont(g->fontSize > 0 ? g->fontSize : 10, false));
        view->setSelectionMode(QAbstractItemView::SingleSelection);
        view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                              QAbstractItemView::SelectedClicked);
        view->setWordWrap(true);
        view->verticalHeader()->setVisible(g->showRowHeader);
        view->horizontalHeader()->setVisible(g->showHeader);
        view->horizontalHeader()->setHighlightSections(false);
        view->setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
        view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        // The operator's current cell is the grid's active cell.
        connect(view->selectionModel(), &QItemSelectionModel::currentChanged, this,
                [g](const QModelIndex& i) {
                    if (!i.isValid()) return;
                    // Model indices count from 0, while the element's columns and rows count from
                    // 1.
                    g->activeCol = i.column() + 1;
                    g->activeRow = i.row() + 1;
                });
        connect(view, &QTableView::clicked, this, [g](const QModelIndex& i) {
            if (g->onCellClick) deliver([g, i] { g->onCellClick(i.column() + 1, i.row() + 1); });
        });
        connect(view, &QTableView::doubleClicked, this, [g](const QModelIndex& i) {
            if (g->onCellDoubleClick) deliver([g, i] { g->onCellDoubleClick(i.column() + 1, i.row() + 1); });
        });
        connect(view->horizontalHeader(), &QHeaderView::sectionClicked, this, [g](int section) {
            // A header click is reported as row 0 of its column.
            if (g->onCellClick) deliver([g, section] { g->onCellClick(section + 1, 0); });
        });
        view->installEventFilter(this);
        w = view;
        break;
    }
    default:
        w = new ElementWidget(e, parent);
        break;
    }
    // Both maps are filled: widgetFor uses one, and the focus filter uses the other.
    w->setObjectName(e->name);
    widgets_[e] = w;
    elementOf_[w] = e;
    for (Element* child : e->children)
        build(child, w);
    return w;
}

bool ViewBinder::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        // The operator moved the focus (tap, Tab): the element losing it hears of it first.
        auto it = elementOf_.find(watched);
        // The equality test stops sync's own setFocus from echoing back as another focus move. The
        // event still passes on to the widget.
        if (it != elementOf_.end() && form_.focused() != it->second) {
            Element* e = it->second;
            deliver([this, e] { form_.moveFocus(e); });
        }
    }
    return QObject::eventFilter(watched, event);
}

void ViewBinder::syncGrid(Grid* g, QTableView* view) {
    // A suspended grid is left wholly alone, columns and current cell included, until a later
    // sync.
    if (g->repaintSuspended) return;
    auto* model = static_cast<GridModel*>(view->model());
    // A new entry starts at the highest revisions, so a grid's first sync takes the full rebuild.
    GridSeen& seen = gridSeen_[g];
    if (seen.layout != g->layoutRevision || seen.spans != g->spans) {
        // Rows, columns, heights or merged blocks changed: the view starts over from the grid.
        seen.layout = g->layoutRevision;
        seen.revision = g->revision;
        seen.spans = g->spans;
        // The pending changed rows are discarded because the full refresh covers them.
        g->takeChangedRows();
        model->refresh();
        view->clearSpans();
        for (const Grid::Span& s : g->spans)
            if (s.rowCount > 1) view->setSpan(s.row - 1, s.col - 1, s.rowCount, 1);
        if (g->defaultRowHeight > 0)
            view->verticalHeader()->setDefaultSectionSize(static_cast<int>(g->defaultRowHeight));
        // Row by row the header would work out each row's place on screen; it does that once afterwards.
        QHeaderView* rows = view->verticalHeader();
        const bool updates = rows->updatesEnabled();
        rows->setUpdatesEnabled(false);
        // Only the first 2000 rows get their own height, and rows at the default height keep the
        // header's default size.
        for (int r = 1; r <= g->rowCount() && r <= 2000; ++r) {
            const double h = g->rowHeight(r);
            if (h > 0 && h != g->defaultRowHeight) view->setRowHeight(r - 1, static_cast<int>(h));
        }
        rows->setUpdatesEnabled(updates);
    } else if (seen.revision != g->revision) {
        // Only cells or their looks changed (a memo typed into a step): redraw just those rows.
        seen.revision = g->revision;
        const auto [first, last] = g->takeChangedRows();
        // first is 0 when no rows changed. For rows 3 to 5, model rows 2 to 4 are redrawn over
        // every column.
        if (first > 0 && g->columnCount() > 0)
            emit model->dataChanged(model->index(first - 1, 0), model->index(last - 1, g->columnCount() - 1));
    }
    for (int c = 0; c < g->columnCount(); ++c) {
        // Hidden columns keep whatever width they had.
        if (view->isColumnHidden(c) != g->columns[c].hidden) view->setColumnHidden(c, g->columns[c].hidden);
        const int width = columnPixels(g->columns[c].width);
        if (!g->columns[c].hidden && view->columnWidth(c) != width) view->setColumnWidth(c, width);
    }
    view->horizontalHeader()->setVisible(g->showHeader);
    if (g->leftColumn >= 1 && g->leftColumn <= g->columnCount()) {
        // The first visible column of a paged grid: scroll so that it stands at the left edge.
        int hiddenBefore = 0;
        for (int c = 0; c < g->leftColumn - 1; ++c)
            hiddenBefore += view->isColumnHidden(c) ? 1 : 0;
        // Per-item scrolling counts only visible columns. With leftColumn 5 and column 2 hidden,
        // the value is 5 - 1 - 1 = 3.
        view->horizontalScrollBar()->setValue(g->leftColumn - 1 - hiddenBefore);
    }
    // Both coordinates must be at least 1. Otherwise the view's current cell and selection are
    // cleared.
    if (g->activeCol > 0 && g->activeRow > 0) {
        const QModelIndex wanted = model->index(g->activeRow - 1, g->activeCol - 1);
        if (view->currentIndex() != wanted) view->setCurrentIndex(wanted);
    } else if (view->currentIndex().isValid()) {
        view->selectionModel()->clearCurrentIndex();
        view->clearSelection();
    }
}

void ViewBinder::syncElement(Element* e) {
    QWidget* w = widgetFor(e);
    if (w) {
        // Relative to the parent widget, so pixelRect and not screenRect.
        const QRect r = pixelRect(e->geometry);
        if (w->geometry() != r) w->setGeometry(r);
        // isHidden equal to visible means the two disagree.
        if (w->isHidden() == e->visible) w->setVisible(e->visible);
        if (w->isEnabled() != e->enabled) w->setEnabled(e->enabled);
        switch (e->kind) {
        case ElementKind::TextBox: {
            auto* edit = static_cast<QLineEdit*>(w);
            // Compared first, because setText moves the cursor to the end and would disturb the
            // operator's typing.
            if (edit->text() != e->caption) edit->setText(e->caption);
            break;
        }
        case ElementKind::ComboBox: {
            auto* cb = static_cast<ComboBox*>(e);
            auto* combo = static_cast<QComboBox*>(w);
            QStringList now;
            for (int i = 0; i < combo->count(); ++i)
                now << combo->itemText(i);
            // The items are rebuilt only when the list differs. The index is then set afresh.
            if (now != cb->items) {
                combo->clear();
                combo->addItems(cb->items);
            }
            if (combo->currentIndex() != cb->currentIndex) combo->setCurrentIndex(cb->currentIndex);
            break;
        }
        case ElementKind::Grid:
            syncGrid(static_cast<Grid*>(e), static_cast<QTableView*>(w));
            break;
        default:
            // Repaint only what changed: a window of a few hundred elements is not redrawn after every tap.
            if (e->isShown()) {
                ElementLook now = lookOf(*e);
                ElementLook& seen = looks_[e];
                if (!(seen == now)) {
                    seen = std::move(now);
                    w->update();
                }
            }
            break;
        }
    }
    for (Element* child : e->children)
        syncElement(child);
}

void ViewBinder::sync() {
    for (Element* e : form_.topLevel())
        syncElement(e);
    // One override is pushed per change to busy and popped when it clears.
    if (form_.busyPointer != busyPointer_) {
        busyPointer_ = form_.busyPointer;
        if (busyPointer_)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    }
    // Focus is pushed only when the form's focus revision moves, and only onto a visible widget,
    // so each sync does not undo the operator's own focus moves.
    if (form_.focusRevision() != focusRevision_) {
        focusRevision_ = form_.focusRevision();
        if (QWidget* w = widgetFor(form_.focused())) {
            if (w->isVisible()) w->setFocus(Qt::OtherFocusReason);
        }
    }
}

} // namespace rollterm::ui
