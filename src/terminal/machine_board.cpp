// The chosen machine's work-order board: five order slots and the hidden order grid SS.

#include "terminal/frmfac.h"

#include "frame/app_error.h"
#include "frame/number_text.h"
#include "terminal/board_query.h"

namespace rollterm {
namespace {

const Rgb kGreyFigure{128, 128, 128};
const Rgb kShortfall{192, 0, 0};
const Rgb kTargetReached{255, 128, 0};

// Parses one figure of the board query. Text that is not a number raises AppError with the
// figure's label and raw text, which stops filling the board at that row.
double quantity(const QString& text, const char* what) {
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok) throw AppError(QStringLiteral("%1 값이 숫자가 아닙니다: '%2'").arg(QLatin1String(what), text));
    return v;
}

// Longer captions get smaller type: a 70-character caption gets size 11, and 100 characters get
// size 8.
double orderButtonFontSize(int captionLength) {
    if (captionLength > 95) return 8;
    if (captionLength > 86) return 9;
    if (captionLength > 77) return 10;
    if (captionLength > 68) return 11;
    return 12;
}

} // namespace

void FRMFAC::LoadMachineOrders(const QString& machineCode) {
    guarded([&] {
        // The password panel is closed and emptied and all five slots are hidden before the query,
        // so a failed or empty query leaves no stale orders.
        view_.SP2->visible = false;
        view_.TXTPW->setText({});
        showPanels({view_.SP3});
        for (int i = 1; i <= 5; ++i)
            view_.SPORD[i]->visible = false;

        if (!TerminalDb->Query(
                boardQuery(ProductionDate(), view_.LBLDN->caption, SectionCode, machineCode))) {
            s_.messages.show(texts::serverError());
            return;
        }
        if (TerminalDb->IsEof()) {
            s_.messages.show({QStringLiteral("Warning"),
                              texts::bilingual(QStringLiteral("등록된 생산스케줄이 없습니다.     "),
                                               QStringLiteral("Schedule is not registered.     ")),
                              BoxIcon::Warning, BoxButtons::Ok});
            TerminalDb->CloseRecordset();
            return;
        }
        TerminalDb->MoveFirst();
        const int n = TerminalDb->RecordCount();
        Grid* SS = view_.SS;
        SS->setRowCount(n);
        // Only the first five rows get a slot on the board; later rows live only in SS.
        for (int r = 1; r <= n; ++r) {
            if (r <= 5) {
                // End buttons show only when more than one order is listed, unless the shortfall
                // below shows one anyway.
                view_.BTNEND[r]->visible = n > 1;
                // A blank field 31 counts as zero; a positive value colours the order button as an
                // alert.
                const double title = TerminalDb->FieldValue(31).trimmed().isEmpty()
                                         ? 0
                                         : quantity(TerminalDb->FieldValue(31), "생산잔량");
                view_.BTNORD[r]->background = title > 0 ? kOrderAlert : kOrderNormal;
                QString caption = TerminalDb->FieldValue(1) + texts::crlf + QStringLiteral("     LOT NO : ") +
                                  TerminalDb->FieldValue(3);
                // The font size is chosen before field 32 is appended, so that suffix never
                // shrinks the type.
                view_.BTNORD[r]->fontSize = orderButtonFontSize(caption.size());
                caption += QStringLiteral("   ") + TerminalDb->FieldValue(32);
                view_.BTNORD[r]->caption = caption;
                view_.SPORD[r]->visible = true;

                const QString worker = TerminalDb->FieldValue(27).trimmed();
                Element* workerLabel = view_.LBLORD_WORKER[r];
                workerLabel->caption = worker;
                view_.LBLORD_WORKER1[r]->caption = worker;
                // A worker name wider than its label wraps to two lines, so the label is raised
                // from top 810 to 690.
                const bool twoLines = s_.measurer.widthTwips(worker, workerLabel->fontSize,
                                                             workerLabel->bold) > workerLabel->geometry.width;
                workerLabel->geometry.top = twoLines ? 690 : 810;

                const double target = quantity(TerminalDb->FieldValue(2), "목표량");
                const double made = quantity(TerminalDb->FieldValue(4), "생산량");
                view_.LBLORD_TARGETS[r]->caption = formatFixed(target, 2);
                view_.LBLORD_TARGETS[r]->foreground = target <= 0 ? std::optional(kGreyFigure) : std::nullopt;
                view_.LBLORD_MAKE[r]->caption = formatFixed(made, 2);
                view_.LBLORD_MAKE[r]->foreground = made <= 0 ? std::optional(kGreyFigure) : std::nullopt;
                // Example: target 100 and made 120 give -20.00. It is shown in the reached colour,
                // and the end button is shown and highlighted even for a single order.
                const double shortfall = target - made;
                view_.LBLMI[r]->caption = formatFixed(shortfall, 2);
                if (shortfall > 0) {
                    view_.LBLMI[r]->foreground = kShortfall;
                    view_.BTNEND[r]->background = kOrderNormal;
                } else {
                    view_.LBLMI[r]->foreground = kTargetReached;
                    view_.BTNEND[r]->background = kOrderAlert;
                    view_.BTNEND[r]->visible = true;
                }
            }
            // Every row copies fields 0..36 into columns 1..37 of SS, not just the five shown
            // rows.
            for (int k = 1; k <= 37; ++k)
                SS->setCell(k, r, TerminalDb->FieldValue(k - 1));
            TerminalDb->MoveNext();
        }
        TerminalDb->CloseRecordset();
    });
}

} // namespace rollterm
