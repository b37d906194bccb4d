/*
 * Builds the whole FRMFAC screen once, in the constructor, into the view's form, and keeps a
 * pointer to each element under its design name. A local Builder adds each element to the form
 * under a name and a parent, then sets its geometry, colours and text. Positions come either as
 * twips, passed through tw, or as pixels scaled by kTwipsPerPixel through px. Most work panels
 * share one panel area and lie on top of each other. The keypad strip's layout is computed from
 * the width of its picture, so the keys follow that width.
 */
#include "terminal/frmfac_view.h"

#include "terminal/lot_grid.h"
#include "terminal/shift_list_query.h"

namespace rollterm {
namespace {

// Layout helpers: twips as drawn up, or pixels for the parts the screen plan leaves to us.
Twips tw(int l, int t, int w, int h) {
    // Order is left, top, width, height. The values are stored unchanged as twips.
    return {l, t, w, h};
}
Twips px(int l, int t, int w, int h) {
    // Each of the four values is multiplied by kTwipsPerPixel, so px(0, 0, 1024, 768) describes a
    // 1024 by 768 pixel area in twips.
    return {l * kTwipsPerPixel, t * kTwipsPerPixel, w * kTwipsPerPixel, h * kTwipsPerPixel};
}

const Rgb kInk{20, 24, 32};
const Rgb kLightGround{244, 242, 228};
const Rgb kOliveGround{128, 128, 0};
const Rgb kPanelGround{226, 228, 234};
const Rgb kDarkGround{64, 64, 64};
const Rgb kKeyGround{92, 96, 104};
const Rgb kWhite{255, 255, 255};

// Holds only a reference to the form. Every element it makes belongs to that form, and the
// returned pointers are what the view keeps.
struct Builder {
    ViewForm& f;

    Element* make(ElementKind kind, const QString& name, Element* parent, Twips g) {
        Element* e = f.add(kind, name, parent);
        e->geometry = g;
        return e;
    }
    // Panels are drawn raised. Unless a caller passes another ground, they take the shared panel
    // colour.
    Element* panel(const QString& name, Element* parent, Twips g, std::optional<Rgb> ground = kPanelGround) {
        Element* e = make(ElementKind::Panel, name, parent, g);
        e->background = ground;
        e->raised = true;
        return e;
    }
    Element* label(const QString& name, Element* parent, Twips g, const QString& caption = {},
                   double size = 0, Align align = Align::Left) {
        Element* e = make(ElementKind::Label, name, parent, g);
        e->caption = caption;
        e->fontSize = size;
        e->align = align;
        return e;
    }
    // A picture button: its face is drawn by the program, a Korean line over an English line.
    Element* pictureButton(const QString& name, Element* parent, Twips g, QStringList lines,
                           Rgb ground = kLightGround, Rgb ink = kInk) {
        // Stores the lines as a Face together with its ground and ink colours; no caption is set.
        Element* e = make(ElementKind::Button, name, parent, g);
        e->face = Face{std::move(lines), ground, ink};
        return e;
    }
    Element* button(const QString& name, Element* parent, Twips g, const QString& caption, double size = 12) {
        Element* e = make(ElementKind::Button, name, parent, g);
        e->caption = caption;
        e->fontSize = size;
        return e;
    }
    Grid* grid(const QString& name, Element* parent, Twips g, int columns) {
        Grid* e = f.add<Grid>(parent, name);
        e->geometry = g;
        e->setColumnCount(columns);
        return e;
    }
    // A caption beside an entry field; design labels without behaviour.
    void caption(Element* parent, Twips g, const QString& text, double size = 11) {
        // The name is built from the parent's name, ".caption" and the parent's child count before
        // this label is added. Successive captions on one parent therefore get distinct names, as
        // long as each add grows that count.
        label(parent->name + QStringLiteral(".caption") + QString::number(parent->children.size()), parent, g,
              text, size)
            ->bold = true;
    }
};

} // namespace

FrmfacView::FrmfacView() {
    Builder b{form};
    // The client area is 1024 by 768 pixels. Picture1 and Picture4 below are sized in twips to fit
    // inside it.
    form.clientArea = px(0, 0, 1024, 768);
    form.background = Rgb{40, 44, 52};

    // Picture1 is the main area, 8445 twips tall and starting at top 60, so it ends at 8505. The
    // keypad strip Picture4 starts 75 twips lower, at 8580.
    Picture1 = b.make(ElementKind::Picture, QStringLiteral("Picture1"), nullptr, tw(60, 60, 15225, 8445));
    Picture1->background = Rgb{58, 66, 82};
    Picture4 = b.make(ElementKind::Picture, QStringLiteral("Picture4"), nullptr, tw(60, 8580, 15225, 2835));
    Picture4->background = kDarkGround;

    // Header: production date, shift, the hidden exit spot.
    LBLDATE1 = b.label(QStringLiteral("LBLDATE1"), Picture1, tw(240, 180, 2460, 360),
                       QStringLiteral("9999 / 99 / 99"), 14, Align::Center);
    LBLDATE1->foreground = kWhite;
    LBLDATE1->bold = true;
    // LBLDATE takes LBLDATE1's exact geometry but is hidden. Form_Load writes today's date into
    // LBLDATE, and the shift-before button reads it back.
    LBLDATE = b.label(QStringLiteral("LBLDATE"), Picture1, tw(240, 180, 2460, 360),
                      QStringLiteral("9999 / 99 / 99"));
    LBLDATE->visible = false;
    LBLDN = b.label(QStringLiteral("LBLDN"), Picture1, tw(2880, 180, 1500, 360), QStringLiteral("(주)"), 14);
    LBLDN->foreground = Rgb{255, 220, 120};
    LBLDN->bold = true;

    // The section buttons stand 1455 to 1470 twips apart; drawn 1485 wide they would overlap their
    // neighbours by a pixel, so each is as wide as the narrowest step.
    const int sectionWidth = 1455;
    for (int k = 1; k <= 7; ++k) {
        // Index 0 is unused so that k runs 1..7. The gaps between neighbouring lefts are 1455 for
        // the first pair and 1470 for the rest. The seventh button ends at 13650 + 1455 = 15105,
        // inside Picture1's 15225.
        static const int lefts[] = {0, 4845, 6300, 7770, 9240, 10710, 12180, 13650};
        const QStringList lines{QStringLiteral("생산 %1반").arg(k), QStringLiteral("(%1 TEAM)").arg(k)};
        // The lit picture is made first at the same spot as the button, so the button that follows
        // is added after it in the form.
        IMG_S_ON[k] = b.make(ElementKind::Picture, indexedName(QStringLiteral("IMG_S_ON"), k), Picture1,
                             tw(lefts[k], 105, sectionWidth, 585));
        IMG_S_ON[k]->face = Face{lines, kOliveGround, kWhite};
        BTN_S[k] = b.pictureButton(indexedName(QStringLiteral("BTN_S"), k), Picture1,
                                   tw(lefts[k], 105, sectionWidth, 585), lines);
        // The tag is the section number with a leading zero, so k = 3 gives "03".
        BTN_S[k]->tag = QStringLiteral("0%1").arg(k);
    }
    // The exit spot lies over the shift label and ends where the first section button begins, so that a
    // double tap on the section button never opens the exit panel.
    LBL = b.label(QStringLiteral("LBL"), Picture1, tw(2730, 0, 4845 - 2730, 675));

    // Machine buttons: three columns left of the panel area and three to its right. They lie beneath the
    // panels: the wide work-order board covers the fourth and fifth columns while it is shown, so its order
    // buttons stay whole and never share a spot with a machine button.
    static const int columnLefts[] = {75, 1080, 2070, 12180, 13185, 14160};
    for (int i = 1; i <= 60; ++i) {
        // Numbered down each column, ten per column. For example, i = 23 gives column 2 (left
        // 2070) and row 2, so its top is 990 + 2 * 720 = 2430. Row 9 ends at 990 + 9 * 720 + 705 =
        // 8175, inside Picture1.
        const int column = (i - 1) / 10, row = (i - 1) % 10;
        BTN_HO[i] = b.button(indexedName(QStringLiteral("BTN_HO"), i), Picture1,
                             tw(columnLefts[column], 990 + row * 720, 945, 705), {}, 11);
        BTN_HO[i]->background = kMachineNormal;
        BTN_HO[i]->bold = true;
    }

    // Spans 3070 to 12100 across, which leaves the right-hand machine columns, starting at 12180,
    // uncovered. It spans 990 to 8115 down.
    const Twips panelArea = tw(3070, 990, 9030, 7125);

    // SP1: start panel.
    SP1 = b.panel(QStringLiteral("SP1"), Picture1, panelArea, Rgb{30, 36, 48});
    Picture2 = b.make(ElementKind::Picture, QStringLiteral("Picture2"), SP1, px(16, 16, 570, 266));
    Picture2->face =
        Face{{QStringLiteral("환편 생산 단말기"), QStringLiteral("CIRCULAR KNITTING PRODUCTION TERMINAL"),
              QStringLiteral("생산 반을 선택하십시오.  Choose your section.")},
             Rgb{48, 62, 86},
             kWhite};
    LBLCONN = b.label(QStringLiteral("LBLCONN"), SP1, px(16, 362, 570, 40), {}, 13, Align::Center);
    LBLCONN->foreground = Rgb{170, 220, 170};
    LBLCONN_ENG = b.label(QStringLiteral("LBLCONN_ENG"), SP1, px(16, 406, 570, 40), {}, 13, Align::Center);
    LBLCONN_ENG->foreground = Rgb{170, 220, 170};
    // Between the picture and the scale status, touching neither.
    BTNLABELWAIT = b.pictureButton(QStringLiteral("BTNLABELWAIT"), SP1, px(16, 292, 570, 60), {},
                                   Rgb{235, 170, 40}, kInk);
    BTNLABELWAIT->visible = false;
    // Over the lower edge of the title picture, above the waiting labels: rolls in doubt outrank all else here.
    PICDOUBT = b.make(ElementKind::Picture, QStringLiteral("PICDOUBT"), SP1, px(16, 222, 570, 60));
    PICDOUBT->face = Face{{}, Rgb{200, 70, 60}, kWhite};
    PICDOUBT->visible = false;

    // SP2: exit panel.
    SP2 = b.panel(QStringLiteral("SP2"), Picture1, panelArea);
    b.label(QStringLiteral("LBLPW"), SP2, px(60, 90, 480, 40), QStringLiteral("비밀번호를 입력하십시오."), 16,
            Align::Center)
        ->bold = true;
    b.label(QStringLiteral("LBLPW_ENG"), SP2, px(60, 132, 480, 30), QStringLiteral("Please enter password."),
            13, Align::Center);
    TXTPW = form.add<TextBox>(SP2, QStringLiteral("TXTPW"));
    TXTPW->geometry = px(150, 190, 300, 52);
    // A masked box. cmdEXIT_Click compares its text with the configured exit password.
    TXTPW->password = true;
    TXTPW->fontSize = 20;
    cmdEXIT =
        b.pictureButton(QStringLiteral("cmdEXIT"), SP2, px(200, 280, 200, 90),
                        {QStringLiteral("종 료"), QStringLiteral("PROGRAM END")}, Rgb{200, 70, 60}, kWhite);

    // SP3: work-order board, wider than the other panels.
    SP3 = b.panel(QStringLiteral("SP3"), Picture1, tw(3070, 990, 11025, kBoardHeight));
    // Index 0 is unused. Each slot is 1215 twips tall, so slot 1 covers 120 to 1335 and slot 5
    // covers 5160 to 6375.
    static const int slotTops[] = {0, 120, 1395, 2655, 3920, 5160};
    for (int i = 1; i <= 5; ++i) {
        SPORD[i] = b.panel(indexedName(QStringLiteral("SPORD"), i), SP3, tw(195, slotTops[i], 10620, 1215),
                           Rgb{236, 238, 244});
        LBLSERL[i] = b.label(indexedName(QStringLiteral("LBLSERL"), i), SPORD[i], tw(60, 30, 570, 555),
                             QString::number(i), 20, Align::Center);
        LBLSERL[i]->bold = true;
        BTNORD[i] =
            b.button(indexedName(QStringLiteral("BTNORD"), i), SPORD[i], tw(690, 30, 9900, 555), {}, 12);
        BTNORD[i]->background = kOrderNormal;
        BTNORD[i]->align = Align::Left;
        IMGORD[i] = b.make(ElementKind::Picture, indexedName(QStringLiteral("IMGORD"), i), SPORD[i],
                           tw(60, 630, 9240, 555));
        IMGORD[i]->background = Rgb{212, 216, 226};
        static const struct {
            int left;
            const char16_t* text;
        } headings[] = {{0, u"작업자\n(WORKER)"},
                        {2700, u"목표량\n(TARGETS) Kg"},
                        {4860, u"생산량\n(OUTPUT) Kg"},
                        {7020, u"미달량\n(SHORT) Kg"}};
        // Four heading labels per slot, each named after the slot's picture plus ".h0" to ".h3",
        // 15 twips right of its column left.
        for (int h = 0; h < 4; ++h)
            b.label(IMGORD[i]->name + QStringLiteral(".h%1").arg(h), IMGORD[i],
                    tw(headings[h].left + 15, 30, 1100, 495), QString::fromUtf16(headings[h].text), 6.5);
        LBLORD_WORKER[i] = b.label(indexedName(QStringLiteral("LBLORD_WORKER"), i), SPORD[i],
                                   tw(1020, 810, 1710, 345), {}, 10);
        LBLORD_WORKER[i]->wordWrap = true;
        LBLORD_WORKER[i]->bold = true;
        // Same geometry as LBLORD_WORKER but hidden from the start.
        LBLORD_WORKER1[i] = b.label(indexedName(QStringLiteral("LBLORD_WORKER1"), i), SPORD[i],
                                    tw(1020, 810, 1710, 345), {}, 10);
        LBLORD_WORKER1[i]->visible = false;
        LBLORD_TARGETS[i] = b.label(indexedName(QStringLiteral("LBLORD_TARGETS"), i), SPORD[i],
                                    tw(3810, 750, 1260, 345), {}, 12, Align::Right);
        LBLORD_MAKE[i] = b.label(indexedName(QStringLiteral("LBLORD_MAKE"), i), SPORD[i],
                                 tw(5970, 750, 1260, 345), {}, 12, Align::Right);
        LBLMI[i] = b.label(indexedName(QStringLiteral("LBLMI"), i), SPORD[i], tw(8130, 750, 1140, 345), {},
                           12, Align::Right);
        for (Element* e : {LBLORD_TARGETS[i], LBLORD_MAKE[i], LBLMI[i]})
            e->bold = true;
        BTNEND[i] = b.button(indexedName(QStringLiteral("BTNEND"), i), SPORD[i], tw(9345, 750, 1170, 345),
                             QStringLiteral("지시종료"), 10);
        BTNEND[i]->background = kOrderNormal;
    }
    // A hidden 100 by 100 twip grid with 37 columns. Nothing draws it visibly here.
    SS = b.grid(QStringLiteral("SS"), SP3, tw(0, 0, 100, 100), 37);
    SS->visible = false;
    Command2 = b.pictureButton(QStringLiteral("Command2"), SP3, px(16, 434, 170, 58),
                               {QStringLiteral("이전 화면"), QStringLiteral("BEFORE")});
    BTNSBEFORE = b.pictureButton(QStringLiteral("BTNSBEFORE"), SP3, px(330, 434, 190, 58),
                                 {QStringLiteral("이전 근무조 생산"), QStringLiteral("PREVIOUS SHIFT")});
    BTNSNOW = b.pictureButton(QStringLiteral("BTNSNOW"), SP3, px(530, 434, 190, 58),
                              {QStringLiteral("현 근무조 생산"), QStringLiteral("CURRENT SHIFT")});

    // SP4: roll-entry panel; fields on the left, the action buttons on the right.
    SP4 = b.panel(QStringLiteral("SP4"), Picture1, panelArea);
    SSPanel23 = b.panel(QStringLiteral("SSPanel23"), SP4, px(8, 6, 586, 70), Rgb{192, 255, 255});
    LBLSNAME = b.label(QStringLiteral("LBLSNAME"), SSPanel23, px(6, 3, 574, 64), {}, 12);
    LBLSNAME->wordWrap = true;
    LBLSNAME->bold = true;
    // Each call puts a caption at the left edge. With an empty panel name, the value label sits
    // directly on SP4 at x = 122. Otherwise a white panel of that name holds the label, inset by 4
    // and 2 pixels and 4 pixels shorter. For example, LOT NO gets panel SPLOT_NO at px(122, 172,
    // 262, 46) and label px(4, 2, 254, 42). Only the label is returned.
    auto field = [&](const QString& panelName, const QString& labelName, int top, int height,
                     const QString& title, double size) {
        b.caption(SP4, px(8, top, 110, height), title, 10);
        Element* p =
            panelName.isEmpty() ? SP4 : b.panel(panelName, SP4, px(122, top, 262, height), kFieldWhite);
        const Twips g = panelName.isEmpty() ? px(122, top, 262, height) : px(4, 2, 254, height - 4);
        Element* l = b.label(labelName, p, g, {}, size);
        l->bold = true;
        return l;
    };
    LBLMAKEDATE = field({}, QStringLiteral("LBLMAKEDATE"), 84, 40, QStringLiteral("생산일\n(DATE)"), 12);
    LBLROLL_NO = field({}, QStringLiteral("LBLROLL_NO"), 128, 40, QStringLiteral("단번\n(ROLL NO)"), 16);
    LBLROLL_NO->foreground = Rgb{0, 0, 160};
    LBLLOT_NO =
        field(QStringLiteral("SPLOT_NO"), QStringLiteral("LBLLOT_NO"), 172, 46, QStringLiteral("LOT NO"), 15);
    LBLROLL_COUNT = field(QStringLiteral("SPROLL_COUNT"), QStringLiteral("LBLROLL_COUNT"), 222, 46,
                          QStringLiteral("카운트\n(COUNT)"), 15);
    LBLRPM = field(QStringLiteral("SPRPM"), QStringLiteral("LBLRPM"), 272, 40, QStringLiteral("RPM"), 14);
    LBLWORKER = field(QStringLiteral("SPWORKER"), QStringLiteral("LBLWORKER"), 316, 58,
                      QStringLiteral("작업자\n(WORKER)"), 12);
    LBLWORKER->wordWrap = true;
    LBLWEIGHT = field(QStringLiteral("SPWEIGHT"), QStringLiteral("LBLWEIGHT"), 378, 50,
                      QStringLiteral("중량\n(WEIGHT)"), 22);
    LBLWEIGHT->caption = QStringLiteral("0.0");
    LBLWEIGHT->align = Align::Right;
    // The panels made inside the field lambda are looked up by name, because the lambda returns
    // only the label. The keypad's fieldPanels list depends on these pointers.
    SPLOT_NO = form.find(QStringLiteral("SPLOT_NO"));
    SPROLL_COUNT = form.find(QStringLiteral("SPROLL_COUNT"));
    SPRPM = form.find(QStringLiteral("SPRPM"));
    SPWORKER = form.find(QStringLiteral("SPWORKER"));
    SPWEIGHT = form.find(QStringLiteral("SPWEIGHT"));
    for (int i = 1; i <= 4; ++i) {
        // Index 0 is unused. The four options step 96 pixels, so their lefts are 8, 104, 200 and
        // 296, each 92 pixels wide.
        OPTIPT[i] = form.add<Option>(SP4, indexedName(QStringLiteral("OPTIPT"), i));
        OPTIPT[i]->geometry = px(8 + (i - 1) * 96, 436, 92, 34);
        OPTIPT[i]->caption = QStringLiteral("%1검단실").arg(i);
        OPTIPT[i]->fontSize = 11;
    }
    SPINS = b.panel(QStringLiteral("SPINS"), SP4, px(394, 84, 200, 386), kPanelGround);
    BTNSAVE = b.pictureButton(QStringLiteral("BTNSAVE"), SPINS, px(0, 0, 200, 250),
                              {QStringLiteral("저 장"), QStringLiteral("SAVE")}, Rgb{46, 125, 80}, kWhite);
    BTNCANCEL = b.pictureButton(QStringLiteral("BTNCANCEL"), SPINS, px(0, 262, 200, 124),
                                {QStringLiteral("취 소"), QStringLiteral("CANCEL")});
    // SPUP has the same geometry as SPINS and is hidden here. The picker code chooses the listed
    // roll over the order row when SPUP is visible.
    SPUP = b.panel(QStringLiteral("SPUP"), SP4, px(394, 84, 200, 386), kPanelGround);
    BTNMOD = b.pictureButton(QStringLiteral("BTNMOD"), SPUP, px(0, 0, 200, 90),
                             {QStringLiteral("수 정"), QStringLiteral("UPDATE")}, Rgb{46, 100, 150}, kWhite);
    BTNDEL = b.pictureButton(QStringLiteral("BTNDEL"), SPUP, px(0, 98, 200, 90),
                             {QStringLiteral("삭 제"), QStringLiteral("DELETE")}, Rgb{170, 60, 50}, kWhite);
    BTNPRT = b.pictureButton(QStringLiteral("BTNPRT"), SPUP, px(0, 196, 200, 90),
                             {QStringLiteral("출 력"), QStringLiteral("PRINT")});
    BTNCAN = b.pictureButton(QStringLiteral("BTNCAN"), SPUP, px(0, 294, 200, 92),
                             {QStringLiteral("이전 화면"), QStringLiteral("BEFORE")});
    SPUP->visible = false;

    // SP5: blank cover while a label is printed.
    SP5 = b.panel(QStringLiteral("SP5"), Picture1, panelArea);
    b.panel(QStringLiteral("SP5.frame"), SP5, px(20, 20, 562, 435), Rgb{236, 238, 244});

    // SP6: shift production list.
    SP6 = b.panel(QStringLiteral("SP6"), Picture1, panelArea);
    // The column count comes from ss1::kColumnCount, and applyShiftListColumns then sets up the
    // columns.
    SS1 = b.grid(QStringLiteral("SS1"), SP6, px(8, 8, 586, 382), ss1::kColumnCount);
    applyShiftListColumns(*SS1);
    b.label(QStringLiteral("SP6.total"), SP6, px(8, 400, 80, 40), QStringLiteral("소  계\n(Total)"), 10)
        ->bold = true;
    // SPCNT and SPKG are panels used as read-only value boxes. Their caption, right aligned,
    // carries the total.
    SPCNT = b.panel(QStringLiteral("SPCNT"), SP6, px(90, 400, 90, 40), kFieldWhite);
    SPCNT->align = Align::Right;
    SPCNT->fontSize = 13;
    SPCNT->bold = true;
    b.label(QStringLiteral("SP6.roll"), SP6, px(184, 400, 50, 40), QStringLiteral("(절)\n(Roll)"), 10);
    SPKG = b.panel(QStringLiteral("SPKG"), SP6, px(238, 400, 170, 40), kFieldWhite);
    SPKG->caption = QStringLiteral("0 (Kg)");
    SPKG->align = Align::Right;
    SPKG->fontSize = 13;
    SPKG->bold = true;
    BTNBEFORE = b.pictureButton(QStringLiteral("BTNBEFORE"), SP6, px(424, 398, 170, 66),
                                {QStringLiteral("이전 화면"), QStringLiteral("BEFORE")});

    // SP7: worker picker.
    SP7 = b.panel(QStringLiteral("SP7"), Picture1, panelArea);
    b.label(QStringLiteral("SP7.title"), SP7, px(8, 6, 200, 30), QStringLiteral("작업자 선택"), 15)->bold =
        true;
    b.label(QStringLiteral("SP7.title_eng"), SP7, px(8, 34, 200, 22), QStringLiteral("(Choose WORKER)"), 10);
    for (int i = 1; i <= 7; ++i)
        cmdWORKER_TEAM[i] = b.button(indexedName(QStringLiteral("cmdWORKER_TEAM"), i), SP7,
                                     px(212 + (i - 1) * 55, 8, 52, 48), QStringLiteral("%1반").arg(i), 12);
    // Workers in column pairs, employee code then name; only the names are shown, four to a page row.
    SS2 = b.grid(QStringLiteral("SS2"), SP7, px(8, 62, 586, 344), 16);
    SS2->showHeader = false;
    SS2->defaultRowHeight = 34;
    SS2->fontSize = 8.5; // two lines (name, code) fit a row of 34 pixels
    for (int c = 1; c <= 16; ++c) {
        SS2->columns[c - 1].width = 16.5;
        SS2->columns[c - 1].align = Align::Center;
    }
    showColumnPage(*SS2, 1, 8, [](int c) { return c % 2 == 1; });
    lblEMP_PAGE = b.label(QStringLiteral("lblEMP_PAGE"), SP7, px(150, 410, 80, 56), QStringLiteral("1/1"), 14,
                          Align::Center);
    // In this picker, index 1 is the previous-page button and index 0 the next-page button. The
    // lot picker below uses the opposite indices.
    cmdMOVE[1] = b.button(indexedName(QStringLiteral("cmdMOVE"), 1), SP7, px(8, 410, 130, 56),
                          QStringLiteral("◀ 이전"), 13);
    cmdMOVE[0] = b.button(indexedName(QStringLiteral("cmdMOVE"), 0), SP7, px(242, 410, 130, 56),
                          QStringLiteral("다음 ▶"), 13);
    BTNCLOSE = b.pictureButton(QStringLiteral("BTNCLOSE"), SP7, px(424, 406, 170, 62),
                               {QStringLiteral("닫 기"), QStringLiteral("CLOSE")});

    // sspLot: lot number picker.
    sspLot = b.panel(QStringLiteral("sspLot"), Picture1, panelArea);
    b.label(QStringLiteral("sspLot.title"), sspLot, px(8, 6, 300, 30), QStringLiteral("LOT NO 선택"), 15)
        ->bold = true;
    b.label(QStringLiteral("sspLot.title_eng"), sspLot, px(8, 34, 300, 22), QStringLiteral("(Choose LOT NO)"),
            10);
    // Lots ten to a column, one page of two columns on screen.
    ssLot = b.grid(QStringLiteral("ssLot"), sspLot, px(8, 62, 586, 340), kLotPageColumns);
    ssLot->showHeader = false;
    ssLot->defaultRowHeight = 33;
    ssLot->fontSize = 14;
    ssLot->setRowCount(kLotRows);
    for (Grid::Column& c : ssLot->columns) {
        c.width = kLotColumnWidth;
        c.align = Align::Center;
    }
    lblLOT_PAGE = b.label(QStringLiteral("lblLOT_PAGE"), sspLot, px(150, 410, 80, 56), QStringLiteral("1/1"),
                          14, Align::Center);
    cmdLOT_MOVE[0] = b.button(indexedName(QStringLiteral("cmdLOT_MOVE"), 0), sspLot, px(8, 410, 130, 56),
                              QStringLiteral("◀ 이전"), 13);
    cmdLOT_MOVE[1] = b.button(indexedName(QStringLiteral("cmdLOT_MOVE"), 1), sspLot, px(242, 410, 130, 56),
                              QStringLiteral("다음 ▶"), 13);
    btnLot_Close = b.pictureButton(QStringLiteral("btnLot_Close"), sspLot, px(424, 406, 170, 62),
                                   {QStringLiteral("닫 기"), QStringLiteral("CLOSE")});

    // SPBarcode: the reprint dialog above the panels.
    SPBarcode =
        b.panel(QStringLiteral("SPBarcode"), Picture1, tw(4920, 3240, 5835, 2445), Rgb{250, 246, 226});
    b.label(QStringLiteral("SPBarcode.title"), SPBarcode, px(0, 0, 389, 36), QStringLiteral("바코드 재출력"),
            14, Align::Center)
        ->bold = true;
    TxtBarcode = form.add<TextBox>(SPBarcode, QStringLiteral("TxtBarcode"));
    TxtBarcode->geometry = px(24, 44, 341, 46);
    // Accepts at most 13 characters.
    TxtBarcode->maxLength = 13;
    TxtBarcode->fontSize = 18;
    CmdBarCode_Ok = b.button(QStringLiteral("CmdBarCode_Ok"), SPBarcode, px(24, 100, 160, 52),
                             QStringLiteral("확인"), 15);
    CmdBarCode_Cancel = b.button(QStringLiteral("CmdBarCode_Cancel"), SPBarcode, px(205, 100, 160, 52),
                                 QStringLiteral("취소"), 15);
    SPBarcode->visible = false;

    // The keypad strip (1015 x 189 pixels): three rows of keys. Letters A..Z fill thirteen columns from the
    // left, the wide clear key and the reprint button share the third row, and the number block of four
    // columns stands at the right edge, so every key lies inside the strip and is a full finger wide.
    const int key = 54, keyHeight = 56, gap = 4, step = key + gap, rowStep = keyHeight + 6, margin = 8;
    const int stripWidth = Picture4->geometry.width / kTwipsPerPixel;
    const int numberLeft = stripWidth - margin - (4 * step - gap);
    // Row tops are 6, 68 and 130, so the third row ends at 186, inside the strip's 189.
    auto keyAt = [&](int left, int row, int width) { return px(left, 6 + row * rowStep, width, keyHeight); };
    // A to M fill row 0 and N to Z fill row 1. The thirteenth column's left is 8 + 12 * 58 = 704,
    // so it ends at 758, before the number block at 779.
    for (int i = 0; i < 26; ++i) {
        BTN_STR[i] = b.pictureButton(indexedName(QStringLiteral("BTN_STR"), i), Picture4,
                                     keyAt(margin + (i % 13) * step, i / 13, key), {QString(QChar(u'A' + i))},
                                     kKeyGround, kWhite);
    }
    // The clear key is four and a half keys wide.
    BTN_STR[26] = b.pictureButton(
        indexedName(QStringLiteral("BTN_STR"), 26), Picture4, keyAt(margin, 2, (9 * key) / 2 + 4 * gap),
        {QStringLiteral("지우기"), QStringLiteral("CLEAR")}, Rgb{150, 80, 60}, kWhite);
    // The reprint button starts at 8 + 6 * 58 = 356 and is 7 * 58 - 4 = 402 wide, so it ends at
    // 758, in line with the letter columns.
    Btn_Barcode = b.pictureButton(
        QStringLiteral("Btn_Barcode"), Picture4, keyAt(margin + 6 * step, 2, 7 * step - gap),
        {QStringLiteral("바코드 재출력"), QStringLiteral("LABEL REPRINT")}, Rgb{60, 110, 170}, kWhite);
    // Each entry is the BTN_NUM index shown at that row and column. Index 10 is drawn as "-",
    // index 11 as ".", and 0 sits at the bottom right.
    static const int numberBlock[3][4] = {{7, 8, 9, 10}, {4, 5, 6, 11}, {1, 2, 3, 0}};
    for (int row = 0; row < 3; ++row)
        for (int c = 0; c < 4; ++c) {
            const int i = numberBlock[row][c];
            const QString face =
                i < 10 ? QString::number(i) : (i == 10 ? QStringLiteral("-") : QStringLiteral("."));
            BTN_NUM[i] =
                b.pictureButton(indexedName(QStringLiteral("BTN_NUM"), i), Picture4,
                                keyAt(numberLeft + c * step, row, key), {face}, Rgb{210, 212, 200}, kInk);
        }

    // The timer has no parent element and is set to fire every 500 milliseconds.
    Timer1 = form.add<Timer>(nullptr, QStringLiteral("Timer1"));
    Timer1->intervalMs = 500;
}

} // namespace rollterm
