// The elements of the requirement log window: a criteria panel with the two buttons, the grid panel with the
// four totals, and the busy notice. Positions in twips; children are placed inside their panel.
#include "reqlog/requirement_log_window.h"

namespace rollterm {
namespace {

// Colours as red, green and blue parts; the helper lambdas below reuse the panel, title and field
// grounds, and the busy notice sets its own pale ground.
const Rgb kWindowGround{224, 224, 224};
const Rgb kPanelGround{212, 214, 220};
const Rgb kTitleGround{74, 96, 138};
const Rgb kTitleInk{255, 255, 255};
const Rgb kFieldGround{255, 255, 255};
const Rgb kBlack{0, 0, 0};

// Both criteria rows share one height: row 1 spans 150 to 570 and row 2 spans 690 to 1110. That
// leaves 120 twips between the rows and 135 before the bottom of the 1245-high criteria panel.
constexpr int kRowTop1 = 150, kRowTop2 = 690, kRowHeight = 420;
// Every title is 1000 wide, and each field starts at its column plus 1030, so there is a 30-twip
// gap after the title.
constexpr int kTitleWidth = 1000;

} // namespace

void FJFQ0107::buildElements() {
    form_.caption = QStringLiteral("거래처 일일 소요량 통보일지");
    // The two panels fill the client height between them: the grid panel ends at 1320 + 9630 =
    // 10950.
    form_.clientArea = {0, 0, 15240, 10950};
    form_.background = kWindowGround;

    // Top-level panels get no parent; every other element is added with its panel as parent, so
    // its geometry counts from that panel.
    auto panel = [&](const QString& name, Twips g) {
        Element* p = form_.add(ElementKind::Panel, name, nullptr);
        p->geometry = g;
        p->background = kPanelGround;
        p->raised = true;
        return p;
    };
    // Every caption cell of the criteria and of the totals is made here, so they all share one
    // ground, white bold 9-point ink and centred text.
    auto title = [&](Element* parent, const QString& name, const QString& caption, Twips g) {
        Element* t = form_.add(ElementKind::Label, name, parent);
        t->caption = caption;
        t->geometry = g;
        t->background = kTitleGround;
        t->foreground = kTitleInk;
        t->align = Align::Center;
        t->bold = true;
        t->fontSize = 9;
        return t;
    };
    // Editable fields; the input mode passed per field separates digit, Korean and Latin entry.
    auto text = [&](Element* parent, const QString& name, Twips g, InputMode mode) {
        auto* t = form_.add<TextBox>(parent, name);
        t->geometry = g;
        t->inputMode = mode;
        t->background = kFieldGround;
        return t;
    };
    // Code holders get no geometry and stay hidden: the look-ups write the chosen code here while
    // the visible field keeps the name, and criteria() reads these codes.
    auto hiddenText = [&](Element* parent, const QString& name) {
        auto* t = form_.add<TextBox>(parent, name);
        t->visible = false;
        return t;
    };
    auto combo = [&](Element* parent, const QString& name, Twips g) {
        auto* c = form_.add<ComboBox>(parent, name);
        c->geometry = g;
        c->background = kFieldGround;
        return c;
    };

    // Criteria: three columns of title and field in two rows, the progress state at the right of the first
    // row.
    xPanel1 = panel(QStringLiteral("xPanel1"), {45, 30, 15150, 1245});
    // Column left edges; colD holds the progress combo in row 1 and the reset and memo-save
    // buttons in row 2.
    const int colA = 150, colB = 3330, colC = 6810, colD = 9690;
    lTitle1 = title(xPanel1, QStringLiteral("lTitle1"), QStringLiteral("일  자"),
                    {colA, kRowTop1, kTitleWidth, kRowHeight});
    NOWDate = text(xPanel1, QStringLiteral("NOWDate"), {colA + 1030, kRowTop1, 1950, kRowHeight},
                   InputMode::Digits);
    // The mask takes four, two and two digits with slashes, the same shape sbForm_Default writes
    // with yyyy/MM/dd.
    NOWDate->inputMask = QStringLiteral("9999/99/99");
    lTitle13 = title(xPanel1, QStringLiteral("lTitle13"), QStringLiteral("거래처명"),
                     {colB, kRowTop1, kTitleWidth, kRowHeight});
    txtCust_NAME = text(xPanel1, QStringLiteral("txtCust_NAME"), {colB + 1030, kRowTop1, 2300, kRowHeight},
                        InputMode::Korean);
    txtCust_NAME->lookupButton = true;
    TxtCust_CODE = hiddenText(xPanel1, QStringLiteral("TxtCust_CODE"));
    lTitle2 = title(xPanel1, QStringLiteral("lTitle2"), QStringLiteral("원단분류"),
                    {colC, kRowTop1, kTitleWidth, kRowHeight});
    CBOTG_NAME = combo(xPanel1, QStringLiteral("CBOTG_NAME"), {colC + 1030, kRowTop1, 1800, kRowHeight});
    // The code combo is added without geometry and hidden. wireEvents keeps its index equal to the
    // name combo's, and criteria() sends its text as the textile group code.
    CBOTG_CODE = form_.add<ComboBox>(xPanel1, QStringLiteral("CBOTG_CODE"));
    CBOTG_CODE->visible = false;
    lTitle9 = title(xPanel1, QStringLiteral("lTitle9"), QStringLiteral("바이어"),
                    {colB, kRowTop2, kTitleWidth, kRowHeight});
    TXTBUY_NAME = text(xPanel1, QStringLiteral("TXTBUY_NAME"), {colB + 1030, kRowTop2, 2300, kRowHeight},
                       InputMode::Korean);
    TXTBUY_NAME->lookupButton = true;
    TXTBUY_CODE = hiddenText(xPanel1, QStringLiteral("TXTBUY_CODE"));
    lTitle10 = title(xPanel1, QStringLiteral("lTitle10"), QStringLiteral("침  수"),
                     {colC, kRowTop2, kTitleWidth, kRowHeight});
    txtCHIM_CNT = text(xPanel1, QStringLiteral("txtCHIM_CNT"), {colC + 1030, kRowTop2, 1800, kRowHeight},
                       InputMode::Digits);
    // Right-aligned, at most 9 characters and starting at 0; when the field loses focus,
    // wireEvents regroups the value with thousands separators.
    txtCHIM_CNT->align = Align::Right;
    txtCHIM_CNT->maxLength = 9;
    txtCHIM_CNT->setText(QStringLiteral("0"));
    lTitle4 = title(xPanel1, QStringLiteral("lTitle4"), QStringLiteral("진행구분"),
                    {colD, kRowTop1, kTitleWidth, kRowHeight});
    CBOGUBUN = combo(xPanel1, QStringLiteral("CBOGUBUN"), {colD + 1030, kRowTop1, 1350, kRowHeight});
    lTitle3 = title(xPanel1, QStringLiteral("lTitle3"), QStringLiteral("STYLE NO"),
                    {colA, kRowTop2, kTitleWidth, kRowHeight});
    TXTSTYLE_NO = text(xPanel1, QStringLiteral("TXTSTYLE_NO"), {colA + 1030, kRowTop2, 1950, kRowHeight},
                       InputMode::Latin);
    TXTSTYLE_NO->lookupButton = true;
    TXTPO_NO = hiddenText(xPanel1, QStringLiteral("TXTPO_NO"));
    BTNQUERY = form_.add(ElementKind::Button, QStringLiteral("BTNQUERY"), xPanel1);
    BTNQUERY->caption = QStringLiteral("조회 (Search)");
    // 960 high, from 150 to 1110, so Search and Close span both criteria rows.
    BTNQUERY->geometry = {12300, kRowTop1, 1350, 960};
    BTNEXIT = form_.add(ElementKind::Button, QStringLiteral("BTNEXIT"), xPanel1);
    BTNEXIT->caption = QStringLiteral("닫기 (Close)");
    // 13710 + 1350 = 15060, which stays inside the 15150-wide panel.
    BTNEXIT->geometry = {13710, kRowTop1, 1350, 960};
    // On a panel without a keyboard, the reset (F4) and the memo save (F3) are buttons too, left of Search.
    BTNINIT = form_.add(ElementKind::Button, QStringLiteral("BTNINIT"), xPanel1);
    BTNINIT->caption = QStringLiteral("초기화 F4");
    BTNINIT->geometry = {colD, kRowTop2, 930, kRowHeight};
    BTNINIT->fontSize = 8.5; // one row high: the caption and its key on one line
    BTNSAVE = form_.add(ElementKind::Button, QStringLiteral("BTNSAVE"), xPanel1);
    BTNSAVE->caption = QStringLiteral("전달사항 저장 F3");
    // colD + 975 = 10665, just after the reset button ends at 9690 + 930 = 10620. This button runs
    // to 12285, just left of Search at 12300.
    BTNSAVE->geometry = {colD + 975, kRowTop2, 1620, kRowHeight};
    BTNSAVE->fontSize = 8.5;

    // The grid and the totals.
    xPanel2 = panel(QStringLiteral("xPanel2"), {45, 1320, 15150, 9630});
    SS = form_.add<Grid>(xPanel2, QStringLiteral("SS"));
    // The grid ends at 60 + 8880 = 8940, 120 twips above the totals row at 9060.
    SS->geometry = {60, 60, 15030, 8880};
    SS->showRowHeader = true;
    SS->fontSize = 9; // the long log reads better in a smaller face; widths stay in character units
    const int totalsTop = 9060;
    // Each total is a 900-wide title and, 15 twips to its right, a 1650-wide right-aligned bold
    // value. Starting lefts step by 2700, so 135 twips separate one total from the next. Only the
    // value label is returned.
    auto total = [&](const QString& titleName, const QString& caption, const QString& name, int left) {
        title(xPanel2, titleName, caption, {left, totalsTop, 900, kRowHeight});
        Element* v = form_.add(ElementKind::Label, name, xPanel2);
        v->geometry = {left + 915, totalsTop, 1650, kRowHeight};
        v->background = kFieldGround;
        v->align = Align::Right;
        v->bold = true;
        return v;
    };
    lblTALLOC = total(QStringLiteral("lTitle7"), QStringLiteral("오더계"), QStringLiteral("lblTALLOC"), 60);
    lblTDCHUL = total(QStringLiteral("lTitle5"), QStringLiteral("출고계"), QStringLiteral("lblTDCHUL"), 2760);
    lblTTCHUL =
        total(QStringLiteral("lTitle6"), QStringLiteral("출고누계"), QStringLiteral("lblTTCHUL"), 5460);
    lblTJAN = total(QStringLiteral("lTitle8"), QStringLiteral("잔량계"), QStringLiteral("lblTJAN"), 8160);
    // The titles made inside total are not returned, so their pointers are fetched by the names
    // passed to total.
    lTitle7 = form_.find(QStringLiteral("lTitle7"));
    lTitle5 = form_.find(QStringLiteral("lTitle5"));
    lTitle6 = form_.find(QStringLiteral("lTitle6"));
    lTitle8 = form_.find(QStringLiteral("lTitle8"));
    // The keys bound to the standard commands, so the memo save can be found.
    lblKeys = form_.add(ElementKind::Label, QStringLiteral("lblKeys"), xPanel2);
    // 10860 + 4230 = 15090, so the hint ends at the grid's right edge. The last total's value ends
    // at 8160 + 915 + 1650 = 10725, before the hint starts.
    lblKeys->geometry = {10860, totalsTop, 4230, kRowHeight};
    lblKeys->fontSize = 9;
    lblKeys->caption = QStringLiteral("F5 조회  F4 초기화  F3 전달사항 저장  Alt+X 닫기");
    lblKeys->foreground = kBlack;
    lblKeys->align = Align::Right;

    // Busy notice shown while the requirement procedure runs.
    xPanel3 = panel(QStringLiteral("xPanel3"), {4800, 4125, 5640, 2760});
    xPanel3->visible = false;
    xPanel3->background = Rgb{255, 255, 225};
    picBusy = form_.add(ElementKind::Picture, QStringLiteral("picBusy"), xPanel3);
    // The picture and both labels are centred in the 5640-wide panel: 2370 + 900 / 2 and 300 +
    // 5040 / 2 both give 2820.
    picBusy->geometry = {2370, 300, 900, 900};
    picBusy->face.lines = QStringList{QStringLiteral("⌛")};
    picBusy->face.ground = Rgb{255, 255, 225};
    lblBusy1 = form_.add(ElementKind::Label, QStringLiteral("lblBusy1"), xPanel3);
    lblBusy1->caption = QStringLiteral("조회중입니다.");
    lblBusy1->geometry = {300, 1380, 5040, 450};
    lblBusy1->align = Align::Center;
    lblBusy1->fontSize = 14;
    lblBusy1->bold = true;
    lblBusy2 = form_.add(ElementKind::Label, QStringLiteral("lblBusy2"), xPanel3);
    lblBusy2->caption = QStringLiteral("잠시만 기다려 주십시오.");
    lblBusy2->geometry = {300, 1920, 5040, 450};
    lblBusy2->align = Align::Center;
    lblBusy2->fontSize = 12;

    // Tab runs through the first-row criteria, the style field, the two buttons and the grid, and
    // only then the buyer and needle fields. The reset and memo-save buttons are not in the order.
    form_.tabOrder = {NOWDate,  txtCust_NAME, CBOTG_NAME, CBOGUBUN,    TXTSTYLE_NO,
                      BTNQUERY, BTNEXIT,      SS,         TXTBUY_NAME, txtCHIM_CNT};
}

} // namespace rollterm
