#pragma once
// Renders a window's plain view elements with Qt widgets and forwards the operator's events to the elements'
// callbacks. After every event it delivers, every bound window is brought in step with its elements (sync),
// so the logic never touches a widget. Widgets carry their element's design name as object name.

#include "frame/view_elements.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>

class QTableView;
class QTimer;

namespace rollterm::ui {

class ViewBinder : public QObject {
    Q_OBJECT
  public:
    // Builds the widgets of all elements of the form inside host (host is sized to the form's client area).
    ViewBinder(ViewForm& form, QWidget* host);
    ~ViewBinder() override;

    // Brings every widget in step with its element.
    void sync();
    // Brings every bound window in step (after any event, timer tick or scale reading).
    static void syncAll();

    QWidget* widgetFor(const Element* e) const;
    ViewForm& form() { return form_; }

    // Runs an element callback as an operator event: the callback, then syncAll.
    static void deliver(const std::function<void()>& callback);

  private:
    // Everything an element's own painting shows; a widget is repainted when it differs from the last one.
    struct ElementLook {
        QString caption;
        std::optional<Rgb> background, foreground;
        double fontSize = 0;
        bool bold = false, wordWrap = false;
        Align align = Align::Left;
        QStringList faceLines;
        Rgb faceGround, faceInk;
        bool raised = false, enabled = true, checked = false;
        bool painted = false; // false until the first look is taken
        friend bool operator==(const ElementLook&, const ElementLook&) = default;
    };
    static ElementLook lookOf(const Element& e);

    QWidget* build(Element* e, QWidget* parent);
    void syncElement(Element* e);
    void syncGrid(Grid* g, QTableView* view);
    bool eventFilter(QObject* watched, QEvent* event) override;

    ViewForm& form_;
    QWidget* host_;
    std::map<const Element*, QWidget*> widgets_;
    std::map<QObject*, Element*> elementOf_;
    // What each grid's view last showed: its layout and cell revisions and its merged blocks.
    struct GridSeen {
        quint64 layout = ~quint64(0), revision = ~quint64(0);
        std::vector<Grid::Span> spans;
    };
    std::map<const Grid*, GridSeen> gridSeen_;
    std::map<const Element*, ElementLook> looks_;
    quint64 focusRevision_ = 0;
    bool busyPointer_ = false;
    std::vector<QTimer*> timers_;
};

// Pixel geometry of twips.
QRect pixelRect(const Twips& t);
// Where an element stands in its window's client area, in pixels: its own rectangle moved by those of its
// containers, exactly as the widgets are placed.
QRect screenRect(const Element* e);
QColor toColor(const Rgb& c);
// The font of an element's caption: the plant terminal's face (Noto Sans CJK KR), the element's size and
// weight.
QFont elementFont(double pointSize, bool bold);
// Captions keep the operator's CR LF line breaks; widgets want plain line feeds.
QString displayText(const QString& caption);

} // namespace rollterm::ui
