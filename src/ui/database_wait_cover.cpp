#include "ui/database_wait_cover.h"

#include "ui/view_binder.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QWidget>

#include <algorithm>

namespace rollterm::ui {

class DatabaseWaitCover::Cover final : public QWidget {
  public:
    explicit Cover(QWidget* host) : QWidget(host) {
        setObjectName(QStringLiteral("DatabaseWaitCover"));
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }
    DatabaseWaitText text;

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillRect(rect(), QColor(0, 0, 0, 120));
        // The box is sized for the 1024 x 768 panel and grows no further on larger screens, where the whole
        // window is scaled to the panel.
        const int w = std::min(width() - 40, 760);
        const int h = text.secondsLeft.isEmpty() ? 150 : 210;
        const QRect box((width() - w) / 2, (height() - h) / 2, w, h);
        p.setPen(QPen(QColor(0x1f, 0x3a, 0x68), 4));
        p.setBrush(QColor(0xff, 0xfb, 0xe8));
        p.drawRoundedRect(box, 12, 12);
        p.setPen(Qt::black);
        const QRect lines = box.adjusted(24, 24, -24, -24);
        const int line = text.secondsLeft.isEmpty() ? lines.height() / 2 : lines.height() / 3;
        p.setFont(elementFont(17, true));
        p.drawText(QRect(lines.left(), lines.top(), lines.width(), line), Qt::AlignCenter | Qt::TextWordWrap,
                   text.korean);
        p.setFont(elementFont(15, true));
        p.drawText(QRect(lines.left(), lines.top() + line, lines.width(), line),
                   Qt::AlignCenter | Qt::TextWordWrap, text.english);
        if (!text.secondsLeft.isEmpty()) {
            p.setPen(QColor(0xb0, 0x1c, 0x1c));
            // The countdown on one line: a longer text (past the bound) in a smaller size that fits the box.
            int size = 20;
            while (size > 12 &&
                   QFontMetrics(elementFont(size, true)).horizontalAdvance(text.secondsLeft) > lines.width())
                --size;
            p.setFont(elementFont(size, true));
            p.drawText(QRect(lines.left(), lines.top() + 2 * line, lines.width(), line), Qt::AlignCenter,
                       text.secondsLeft);
        }
    }
};

DatabaseWaitCover::DatabaseWaitCover(QWidget* mainWindow) : mainWindow_(mainWindow) {
    showDelay_.setSingleShot(true);
    showDelay_.setInterval(kShowAfterMs);
    connect(&showDelay_, &QTimer::timeout, this, &DatabaseWaitCover::appear);
    countdown_.setInterval(250);
    connect(&countdown_, &QTimer::timeout, this, &DatabaseWaitCover::refresh);
}

DatabaseWaitCover::~DatabaseWaitCover() {
    remove();
}

void DatabaseWaitCover::waitBegins(const DatabaseWait& wait) {
    waits_.push_back({wait, {}});
    waits_.back().since.start();
    if (cover_)
        refresh();
    else if (!showDelay_.isActive())
        showDelay_.start();
}

void DatabaseWaitCover::waitEnds() {
    if (!waits_.empty()) waits_.pop_back();
    if (!waits_.empty()) {
        if (cover_) refresh();
        return;
    }
    showDelay_.stop();
    countdown_.stop();
    remove();
}

void DatabaseWaitCover::appear() {
    if (waits_.empty()) return;
    // The window the operator is looking at: a dialog of the terminal when one is in front.
    QWidget* host = QApplication::activeModalWidget();
    if (!host) host = QApplication::activeWindow();
    if (!host || !host->isVisible()) host = mainWindow_;
    if (!host) return;
    remove();
    cover_ = new Cover(host);
    cover_->setGeometry(host->rect());
    refresh();
    cover_->raise();
    cover_->show();
    countdown_.start();
}

void DatabaseWaitCover::refresh() {
    if (!cover_ || waits_.empty()) return;
    const Wait& w = waits_.back();
    cover_->text = databaseWaitText(w.wait, static_cast<double>(w.since.elapsed()) / 1000.0);
    cover_->update();
}

void DatabaseWaitCover::remove() {
    if (!cover_) return;
    cover_->hide();
    // The wait ends inside the routine's event handling; the widget goes at once so nothing paints it again.
    delete cover_.data();
}

QWidget* DatabaseWaitCover::shownCover() const {
    return cover_ && cover_->isVisible() ? cover_.data() : nullptr;
}

DatabaseWaitText DatabaseWaitCover::shownText() const {
    return cover_ ? cover_->text : DatabaseWaitText{};
}

} // namespace rollterm::ui
