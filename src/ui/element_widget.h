#pragma once
// One widget that draws a panel, picture, label, button or option button straight from its view element, so
// that the element's caption, colours, face and state are what the operator sees.

#include "frame/view_elements.h"

#include <QPointer>
#include <QWidget>

namespace rollterm::ui {

class ElementWidget : public QWidget {
    Q_OBJECT
  public:
    ElementWidget(Element* element, QWidget* parent);
    Element* element() const { return element_; }

    // Width in pixels the caption needs on one line (a label that sizes itself to its caption).
    static int captionWidth(const QString& text, double pointSize, bool bold);

  protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;
    void focusInEvent(QFocusEvent*) override;

  private:
    void paintFace(QPainter& p, const QRect& r, const Face& face) const;
    void paintCaption(QPainter& p, const QRect& r) const;
    void paintOption(QPainter& p) const;

    bool answersTaps() const;

    Element* element_;
    bool pressed_ = false;
    // A tap that began on this ground for a small element within reach (see touch_reach.h).
    QPointer<ElementWidget> reachedFor_;
};

} // namespace rollterm::ui
