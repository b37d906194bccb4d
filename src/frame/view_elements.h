#pragma once
// Plain view elements of a window. The logic of a window owns them, reads and writes their properties and
// wires their events; the ui layer renders them with widgets and forwards the operator's events to the
// callbacks. Positions and sizes are kept in twips, as the screen layout is drawn up (15 twips = 1 pixel).

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace rollterm {

struct Rgb {
    int r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

struct Twips {
    int left = 0, top = 0, width = 0, height = 0;
    friend bool operator==(const Twips&, const Twips&) = default;
};

constexpr int kTwipsPerPixel = 15;

enum class ElementKind { Panel, Picture, Label, Button, TextBox, Option, Grid, Timer, ComboBox };

enum class Align { Left, Center, Right };

// Artwork drawn by the program on picture buttons and pictures: lines of text over a ground colour.
struct Face {
    QStringList lines; // first line large (usually Korean), the others smaller (English)
    Rgb ground{236, 235, 210};
    Rgb ink{0, 0, 0};
    bool empty() const { return lines.isEmpty(); }
};

class Element {
  public:
    Element(ElementKind kind, QString name) : kind(kind), name(std::move(name)) {}
    virtual ~Element() = default;
    Element(const Element&) = delete;
    Element& operator=(const Element&) = delete;

    ElementKind kind;
    QString name;              // design name, e.g. "SP1", "BTN_HO(12)"
    Element* parent = nullptr; // nullptr for the window's own children
    std::vector<Element*> children;

    Twips geometry;
    bool visible = true;
    bool enabled = true;
    QString caption;
    QString tag;
    std::optional<Rgb> background; // nullopt: the platform's default
    std::optional<Rgb> foreground; // nullopt: the platform's default text colour
    double fontSize = 0;           // points; 0 = the kind's default
    bool bold = false;
    bool wordWrap = false;
    Align align = Align::Left;
    Face face;
    bool raised = false; // 3-D panel look

    // Operator events; empty when the element does not react.
    std::function<void()> onClick;
    std::function<void()> onDoubleClick;
    std::function<void()> onFocus;
    // Key down on the element while it has the focus: the key code (Windows virtual-key numbering, F1 = 112)
    // and the shift bits (1 Shift, 2 Ctrl, 4 Alt).
    std::function<void(int keyCode, int shift)> onKeyDown;
    // The focus leaves the element for another element of the same window (see ViewForm::moveFocus).
    std::function<void()> onFocusLost;

    void show() { visible = true; }
    void hide() { visible = false; }
    void setVisible(bool v) { visible = v; }
    // True when this element and all its ancestors are visible.
    bool isShown() const;
    void moveTo(int left, int top) {
        geometry.left = left;
        geometry.top = top;
    }
};

// How an on-screen or hardware keyboard should start typing into a text box.
enum class InputMode { Default, Korean, Latin, Digits };

// A text box: caption holds its text.
class TextBox : public Element {
  public:
    explicit TextBox(QString name) : Element(ElementKind::TextBox, std::move(name)) {}
    int maxLength = 0;     // 0: no limit
    bool password = false; // shows one "*" per character
    InputMode inputMode = InputMode::Default;
    QString inputMask;              // optional input mask as the renderer's line edit knows it ("9999/99/99")
    bool lookupButton = false;      // a small look-up button at the right end of the field
    std::function<void()> onLookup; // the look-up button was pressed
    std::function<void(const QString&)> onTextEdited; // typed or scanned on a keyboard
    void setText(const QString& text);
    const QString& text() const { return caption; }
};

// An option button; exclusive groups are kept by the logic.
class Option : public Element {
  public:
    explicit Option(QString name) : Element(ElementKind::Option, std::move(name)) {}
    bool checked = false;
};

class Timer : public Element {
  public:
    explicit Timer(QString name) : Element(ElementKind::Timer, std::move(name)) {}
    int intervalMs = 0;
    std::function<void()> onTick;
};

class ComboBox : public Element {
  public:
    explicit ComboBox(QString name) : Element(ElementKind::ComboBox, std::move(name)) {}
    QStringList items;
    int currentIndex = -1; // -1: no entry selected
    std::function<void(int)> onActivated;
    QString currentText() const {
        return currentIndex >= 0 && currentIndex < items.size() ? items[currentIndex] : QString();
    }
    void clear() {
        items.clear();
        currentIndex = -1;
    }
};

// A spreadsheet-like grid. Cells are addressed column first, then row, both counted from 1.
class Grid : public Element {
  public:
    explicit Grid(QString name) : Element(ElementKind::Grid, std::move(name)) {}

    struct Column {
        QString header;
        bool hidden = false;
        double width = 0;  // grid character units; 0 = default width
        int decimals = -1; // >= 0: number cell shown with that many decimals
        bool thousands = false;
        Align align = Align::Left;
    };
    struct CellStyle {
        std::optional<Rgb> background;
        std::optional<Rgb> foreground;
        std::optional<Align> align;
        friend bool operator==(const CellStyle&, const CellStyle&) = default;
    };
    struct Span {
        int col, row, rowCount; // a merged block of one column
        friend bool operator==(const Span&, const Span&) = default;
    };

    int rowCount() const { return rows_; }
    int columnCount() const { return static_cast<int>(columns.size()); }
    void setRowCount(int rows);
    void setColumnCount(int cols);
    // Text of a cell; number columns give back their displayed form. Outside the grid: empty text.
    QString cell(int col, int row) const;
    // Writes a cell; number columns store the displayed form of the number (text that is not a number is
    // stored as it stands).
    void setCell(int col, int row, const QString& text);
    // Writes a number into a number column in the column's displayed form, without a detour through text.
    void setNumber(int col, int row, double value);
    const CellStyle* style(int col, int row) const;
    void setStyle(int col, int row, const CellStyle& style);
    void setRowHeight(int row, double height);
    double rowHeight(int row) const;
    void clear(); // no rows, no styles, no spans

    std::vector<Column> columns;
    bool showHeader = true;
    bool showRowHeader = false;
    int leftColumn = 1; // first visible (non-frozen) column
    int activeCol = 0;  // active cell; 0 = none
    int activeRow = 0;
    double defaultRowHeight = 0; // 0: the platform's default
    bool repaintSuspended = false;
    std::vector<Span> spans;
    // The editable columns (column numbers); empty: read-only grid.
    std::vector<int> editableColumns;

    std::function<void(int col, int row)> onCellClick; // row 0: the header row
    std::function<void(int col, int row)> onCellDoubleClick;
    std::function<void(int col, int row, const QString&)> onCellEdited;
    // Optional finer rule inside the editable columns (for example: subtotal rows stay read-only).
    std::function<bool(int col, int row)> cellEditable;
    bool isEditable(int col, int row) const;

    // Changes whenever rows, cells or styles change, so a renderer knows when to refresh.
    quint64 revision = 0;
    // Changes only when rows, columns or row heights change; cell and style writes leave it alone, so a
    // renderer can redraw just the rows that changed (see takeChangedRows).
    quint64 layoutRevision = 0;
    // First and last row whose cells or styles were written since the last call; {0, 0} when none.
    std::pair<int, int> takeChangedRows();

  private:
    std::size_t at(int col, int row) const {
        return static_cast<std::size_t>(row - 1) * columns.size() + static_cast<std::size_t>(col - 1);
    }
    void store(int col, int row, const QString& shown);
    void touchRow(int row);

    int rows_ = 0;
    // Cells hold indexes into one pool of texts (0: empty); a text equal to the one above it in its column
    // shares that entry, so the grouped rows of a long result keep one copy of each repeated value.
    std::vector<quint32> cells_; // row-major, rows_ x columns.size()
    std::vector<QString> texts_;
    // Styles: indexes into a small palette (0: none), allocated with the first styled cell.
    std::vector<quint16> styles_;
    std::vector<CellStyle> palette_;
    std::vector<double> rowHeights_; // empty, or one per row; 0: the default height
    int changedFirst_ = 0, changedLast_ = 0;
};

// A window's element table: owns the elements, finds them by name, keeps the focus.
class ViewForm {
  public:
    explicit ViewForm(QString name, QString caption = {});
    QString name;
    QString caption;
    Twips clientArea;
    std::optional<Rgb> background;

    template <class T = Element, class... Args> T* add(Element* parent, Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        raw->parent = parent;
        (parent ? parent->children : topLevel_).push_back(raw);
        index_[raw->name] = raw;
        elements_.push_back(std::move(owned));
        return raw;
    }
    Element* add(ElementKind kind, const QString& name, Element* parent);

    Element* find(const QString& name) const;
    const std::vector<Element*>& topLevel() const { return topLevel_; }
    std::vector<Element*> all() const;

    // Input focus, as the logic moves it; the renderer mirrors it.
    void setFocus(Element* e);
    // Focus to e as a control's own SetFocus does: when e has the focus already nothing arrives (no onFocus),
    // the focus only stays where it is.
    void keepFocus(Element* e);
    Element* focused() const { return focused_; }
    quint64 focusRevision() const { return focusRevision_; }

    // Set by the logic when the window should close; the renderer closes it.
    bool closeRequested = false;

    // Elements that take the focus, in tab order. focusNext moves on from the focused element to the next one
    // that is shown and enabled, as the Tab key does.
    std::vector<Element*> tabOrder;
    void focusNext();
    // A focus change made by the operator (click, Tab): the element losing the focus hears onFocusLost first;
    // when its handler moved the focus itself, that choice stands. Otherwise `to` takes the focus.
    void moveFocus(Element* to);

    // Keys as the window sees them before its elements do (key down with code and shift bits; key press with
    // the character code, which the handler may set to 0 to swallow the key).
    std::function<void(int keyCode, int shift)> onKeyDown;
    std::function<void(int& keyAscii)> onKeyPress;

    // Busy mouse pointer (hourglass) while a long operation runs.
    bool busyPointer = false;
    // Set by the renderer: brings the screen up to date with the elements and lets pending paint events run
    // once, so a notice shown inside a long handler becomes visible.
    std::function<void()> repaintNow;
    void refresh() {
        if (repaintNow) repaintNow();
    }

  private:
    std::vector<std::unique_ptr<Element>> elements_;
    std::vector<Element*> topLevel_;
    std::map<QString, Element*> index_;
    Element* focused_ = nullptr;
    quint64 focusRevision_ = 0;
};

QString indexedName(const QString& base, int index); // "BTN_HO" , 3 -> "BTN_HO(3)"

} // namespace rollterm
