// The main window as the operator sees it, rendered on the offscreen platform: every element found by its
// design name, on the screen, inside its container, reachable by a tap and clear of every other touchable
// element; and the date and shift labels set by the first timer tick after start.

#include "../terminal/terminal_fixture.h"
#include "ui/element_widget.h"
#include "ui/terminal_window.h"
#include "ui/view_binder.h"

#include <QApplication>
#include <QTest>

#include <functional>

namespace rollterm::testing {
namespace {

const QRect kScreen(0, 0, 1024, 768);

QString rectText(const QRect& r) {
    return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

bool isTouchable(const Element* e) {
    switch (e->kind) {
    case ElementKind::Button:
    case ElementKind::Option:
    case ElementKind::TextBox:
    case ElementKind::Grid:
    case ElementKind::ComboBox:
        return true;
    default:
        return e->onClick || e->onDoubleClick;
    }
}

bool isAncestor(const Element* a, const Element* b) {
    for (const Element* p = b->parent; p; p = p->parent)
        if (p == a) return true;
    return false;
}

class MainWindowTest : public TerminalFixture {
  protected:
    void SetUp() override {
        TerminalFixture::SetUp();
        // A fresh main window, loaded but not yet activated: the window on screen activates it, as at start.
        TerminalServices s{clock, messages, *provider, measurer, settings, labels};
        s.localAddress = [this] { return address; };
        f = std::make_unique<FRMFAC>(s);
        f->Form_Load();
        const std::function<void()> tick = f->view().Timer1->onTick;
        f->view().Timer1->onTick = [this, tick] {
            tick();
            ++ticks;
        };
        window = std::make_unique<ui::TerminalWindow>(*f);
        window->resize(kScreen.size());
        window->show();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        canvas = window->findChild<QWidget*>(QStringLiteral("Picture1"))->parentWidget();
    }
    void TearDown() override {
        window.reset();
        TerminalFixture::TearDown();
    }

    FrmfacView& v() { return f->view(); }
    QWidget* widgetOf(const Element* e) const { return window->findChild<QWidget*>(e->name); }
    QRect onScreen(const QWidget* w) const { return QRect(w->mapTo(canvas, QPoint(0, 0)), w->size()); }
    // A tap at the element's centre reaches the element (or a part of it), not something lying above it.
    bool reachable(const QWidget* w) const {
        QWidget* hit = canvas->childAt(onScreen(w).center());
        return hit && (hit == w || w->isAncestorOf(hit));
    }

    // Shows exactly `shown` among the overlaid panels and the reprint dialog, with every machine button
    // filled and shown, as in a section with sixty machines.
    void showScreen(std::initializer_list<Element*> shown) {
        for (Element* p : v().panels())
            p->visible = false;
        v().SPBarcode->visible = false;
        for (Element* p : shown)
            p->visible = true;
        for (int i = 1; i <= 60; ++i) {
            v().BTN_HO[i]->visible = true;
            v().BTN_HO[i]->caption = QStringLiteral("A%1").arg(i, 2, 10, QLatin1Char('0'));
        }
        ui::ViewBinder::syncAll();
        QApplication::processEvents();
    }

    // Every shown element on the screen and inside its container, where the dumped geometry says; every
    // touchable one reachable and clear of the others. Machine buttons under the work-order board are
    // covered while it is shown, which `covered` allows.
    void checkScreen(const char* screen, const std::function<bool(const Element*)>& covered = {}) {
        SCOPED_TRACE(screen);
        std::vector<std::pair<const Element*, QRect>> touchables;
        for (const Element* e : v().form.all()) {
            if (e->kind == ElementKind::Timer) continue;
            QWidget* w = widgetOf(e);
            ASSERT_NE(w, nullptr) << "no widget named " << e->name.toStdString();
            if (!w->isVisible()) continue;
            const QRect r = onScreen(w);
            const std::string name = e->name.toStdString();
            EXPECT_TRUE(kScreen.contains(r))
                << name << " at " << rectText(r).toStdString() << " leaves the screen";
            EXPECT_TRUE(w->parentWidget()->rect().contains(w->geometry()))
                << name << " at " << rectText(w->geometry()).toStdString() << " leaves its container "
                << w->parentWidget()->objectName().toStdString();
            EXPECT_EQ(ui::screenRect(e), r) << name << ": the dumped geometry differs from the widget";
            if (!isTouchable(e)) continue;
            if (!reachable(w)) {
                EXPECT_TRUE(covered && covered(e)) << name << " is covered at its centre";
                continue;
            }
            touchables.emplace_back(e, r);
        }
        for (std::size_t a = 0; a < touchables.size(); ++a)
            for (std::size_t b = a + 1; b < touchables.size(); ++b) {
                const auto& [ea, ra] = touchables[a];
                const auto& [eb, rb] = touchables[b];
                if (isAncestor(ea, eb) || isAncestor(eb, ea)) continue;
                EXPECT_FALSE(ra.intersects(rb))
                    << ea->name.toStdString() << " " << rectText(ra).toStdString() << " overlaps "
                    << eb->name.toStdString() << " " << rectText(rb).toStdString();
            }
    }

    std::unique_ptr<ui::TerminalWindow> window;
    QWidget* canvas = nullptr;
    int ticks = 0;
};

TEST_F(MainWindowTest, EveryScreenKeepsItsElementsOnScreenInsideTheirContainersAndApart) {
    const auto underBoard = [this](const Element* e) {
        // The fourth and fifth machine columns (31..50) lie under the wide work-order board.
        for (int i = 31; i <= 50; ++i)
            if (e == v().BTN_HO[i]) return true;
        return false;
    };
    showScreen({v().SP1});
    checkScreen("start panel");
    showScreen({v().SP2});
    checkScreen("exit panel");
    showScreen({v().SP3});
    checkScreen("work-order board", underBoard);
    v().SPINS->visible = true;
    v().SPUP->visible = false;
    showScreen({v().SP4});
    checkScreen("roll entry, new roll");
    v().SPINS->visible = false;
    v().SPUP->visible = true;
    showScreen({v().SP4});
    checkScreen("roll entry, listed roll");
    showScreen({v().SP5});
    checkScreen("label cover");
    showScreen({v().SP6});
    checkScreen("shift list");
    showScreen({v().SP7});
    checkScreen("worker picker");
    showScreen({v().sspLot});
    checkScreen("lot picker");
    showScreen({v().SP1, v().SPBarcode});
    checkScreen("reprint dialog");
}

TEST_F(MainWindowTest, AllThirtyNineKeysLieInTheKeypadStripFullFingerSize) {
    showScreen({v().SP1});
    const QRect strip = onScreen(widgetOf(v().Picture4));
    EXPECT_EQ(strip, QRect(4, 572, 1015, 189)); // left 60, top 8580, 15225 x 2835 twips
    std::vector<const Element*> keys(v().BTN_NUM.begin(), v().BTN_NUM.end());
    keys.insert(keys.end(), v().BTN_STR.begin(), v().BTN_STR.end());
    for (const Element* key : keys) {
        const std::string name = key->name.toStdString();
        QWidget* w = widgetOf(key);
        ASSERT_NE(w, nullptr) << name;
        EXPECT_TRUE(w->isVisible()) << name;
        EXPECT_TRUE(strip.contains(onScreen(w))) << name << " at " << rectText(onScreen(w)).toStdString();
        EXPECT_TRUE(reachable(w)) << name;
        EXPECT_GE(w->width(), 48) << name;
        EXPECT_GE(w->height(), 48) << name;
    }
    EXPECT_GE(widgetOf(v().BTN_STR[26])->width(), 4 * widgetOf(v().BTN_STR[0])->width())
        << "the clear key is about four and a half keys wide";
}

// A tap that misses a small element by a few pixels, on ground that answers no tap, is that element's tap
// while it lies within the element's 48 x 48 px touch area; farther away it is nobody's.
TEST_F(MainWindowTest, ATapJustBesideASmallElementWithinItsTouchAreaIsItsTap) {
    showScreen({v().SP1});
    struct Case {
        Element* element;
        int below; // pixels below the element's bottom edge (negative: above its top edge)
        bool reached;
    };
    const Case cases[] = {
        {v().LBLDATE1, 4, true}, // 24 px high: its touch area reaches 12 px below it
        {v().LBLDATE1, 30, false},
        {v().BTN_S[1], 3, true}, // 39 px high: 5 px below it
        {v().BTN_S[1], 8, false},
        {v().BTN_S[3], -3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element->name.toStdString() + " +" + std::to_string(c.below));
        int taps = 0;
        const std::function<void()> kept = c.element->onClick;
        c.element->onClick = [&taps] { ++taps; };
        const QRect own = onScreen(widgetOf(c.element));
        ASSERT_LT(own.height(), 48);
        const QPoint point(own.center().x(), c.below > 0 ? own.bottom() + c.below : own.top() + c.below);
        QWidget* ground = canvas->childAt(point);
        ASSERT_NE(ground, nullptr);
        const auto* groundElement = qobject_cast<ui::ElementWidget*>(ground);
        ASSERT_TRUE(groundElement && !groundElement->element()->onClick) << ground->objectName().toStdString();
        QTest::mouseClick(ground, Qt::LeftButton, {}, ground->mapFrom(canvas, point));
        EXPECT_EQ(taps, c.reached ? 1 : 0) << "ground " << ground->objectName().toStdString();
        c.element->onClick = kept;
    }
}

TEST_F(MainWindowTest, KeypadStripIsFlatDarkGrey) {
    showScreen({v().SP1});
    QWidget* strip = widgetOf(v().Picture4);
    const QImage image = strip->grab().toImage();
    // Corners and the middle of the bottom margin: no key lies there.
    for (const QPoint p :
         {QPoint(2, 2), QPoint(2, image.height() - 2), QPoint(image.width() / 2, image.height() - 1),
          QPoint(image.width() - 2, image.height() - 2)})
        EXPECT_EQ(image.pixelColor(p), QColor(64, 64, 64)) << p.x() << "," << p.y();
}

TEST_F(MainWindowTest, FirstTickAfterStartShowsProductionDateAndShift) {
    // The clock stands at 2026-12-11 10:00: day shift of that date.
    EXPECT_EQ(v().LBLDATE1->caption, u"9999 / 99 / 99");
    EXPECT_EQ(v().LBLDN->caption, u"(주)");
    QTRY_VERIFY_WITH_TIMEOUT(ticks >= 1, 3000);
    EXPECT_EQ(v().LBLDATE1->caption, u"2026 / 12 / 11");
    EXPECT_EQ(v().LBLDATE->caption, u"2026/12/11");
    EXPECT_EQ(v().LBLDN->caption, u"(Day)");
    EXPECT_TRUE(v().SP1->visible);
    for (int k = 1; k <= 7; ++k)
        EXPECT_TRUE(widgetOf(v().BTN_S[k])->isVisible()) << k;
}

TEST_F(MainWindowTest, ReturnFromAnotherWindowShowsStartPanelAtTheNextTick) {
    QTRY_VERIFY_WITH_TIMEOUT(ticks >= 1, 3000);
    // The operator had a roll entry open, then went to the requirement log and came back.
    showScreen({v().SP4});
    clock.set(2026, 12, 11, 19, 0); // the night shift has begun meanwhile
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    other.close();
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    window->returnFromOtherWindow();
    const int before = ticks;
    QTRY_VERIFY_WITH_TIMEOUT(ticks >= before + 2, 3000);
    EXPECT_TRUE(v().SP1->visible);
    EXPECT_FALSE(v().SP4->visible);
    EXPECT_EQ(v().LBLDN->caption, u"(Night)");
}

} // namespace
} // namespace rollterm::testing
