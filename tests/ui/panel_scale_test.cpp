// The 1024 x 768 design on the panels the plants have: it fills a larger output, keeps its proportions and is
// centred between bars; an output too small for it is refused rather than shown with the keypad cut off.

#include "ui/panel_scale.h"

#include <gtest/gtest.h>

using namespace rollterm::ui;

TEST(PanelScale, TheDesignFillsEachOutputWithItsProportionsKept) {
    struct Case {
        QSize output;
        QString setting;
        QRect design;
        bool refused;
    };
    for (const Case& c : std::initializer_list<Case>{
             {{1024, 768}, QString(), {0, 0, 1024, 768}, false},
             {{1280, 1024}, QStringLiteral("1.25"), {0, 32, 1280, 960}, false}, // taller: bars above and below
             {{1920, 1080}, QStringLiteral("1.40625"), {240, 0, 1440, 1080}, false}, // wide: bars at the sides
             {{1366, 768}, QString(), {171, 0, 1024, 768}, false},
             {{1280, 720}, QString(), {160, 0, 960, 720}, true}, // 720 px high: the keypad would be cut off
             {{800, 600}, QString(), {0, 0, 800, 600}, true},
         }) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(c.output.width()).arg(c.output.height()).toStdString());
        EXPECT_EQ(panelScaleSetting(c.output), c.setting);
        EXPECT_EQ(panelTooSmall(c.output), c.refused);
        const QRect r = panelDesignRect(c.output);
        EXPECT_EQ(r, c.design);
        EXPECT_TRUE(QRect(QPoint(0, 0), c.output).contains(r));
    }
}

TEST(PanelScale, AnOutputOfNoSizeLeavesTheDesignAsItIs) {
    EXPECT_EQ(panelScaleFactor(QSize()), 1.0);
    EXPECT_EQ(panelScaleSetting(QSize(0, 0)), QString());
}
