#include "terminal/shift_clock.h"

#include "terminal/frmfac.h"

namespace rollterm {

ShiftMoment shiftAt(const QDateTime& moment) {
    const QString hhmm = moment.time().toString(QStringLiteral("HH:mm"));
    const QDate today = moment.date();
    if (moment.time().hour() < 12) {
        if (hhmm < QLatin1String("07:40")) return {QStringLiteral("(Night)"), today.addDays(-1)};
        return {QStringLiteral("(Day)"), today};
    }
    if (hhmm > QLatin1String("18:40")) return {QStringLiteral("(Night)"), today};
    return {QStringLiteral("(Day)"), today};
}

QString spacedDate(const QDate& d) {
    return d.toString(QStringLiteral("yyyy / MM / dd"));
}
QString slashedDate(const QDate& d) {
    return d.toString(QStringLiteral("yyyy/MM/dd"));
}

void FRMFAC::UpdateShiftClock() {
    const QDateTime now = s_.clock.now();
    view_.LBLDATE->caption = now.toString(QStringLiteral("yyyy/MM/dd  hh:mm:ss  AP"));
    const ShiftMoment m = shiftAt(now);
    view_.LBLDN->caption = m.shiftText;
    view_.LBLDATE1->caption = spacedDate(m.productionDate);
    view_.LBLDATE->caption = slashedDate(m.productionDate);
}

bool FRMFAC::IsShiftUnchanged() const {
    return shiftAt(s_.clock.now()).shiftText == view_.LBLDN->caption;
}

QString FRMFAC::ProductionDate() const {
    return view_.LBLDATE->caption.trimmed();
}

QString FRMFAC::ShiftCode() const {
    return view_.LBLDN->caption == u"(Day)" ? QStringLiteral("D") : QStringLiteral("N");
}

void FRMFAC::Timer1_Timer() {
    // The clock ticks on while a tap's routine waits for the database, but that wait is not idle time: the
    // routine is not done, and the idle return must not take its panel away in the middle of it.
    if (s_.provider.callWaiting()) return;
    if (WorkInProgress == 0) IdleMilliseconds += view_.Timer1->intervalMs;
    SettleRollsInDoubtWhenIdle();
    if (IdleMilliseconds < 60000) return;
    UpdateShiftClock();
    view_.LBLWEIGHT->caption = QStringLiteral("0.0");
    backToStartPanel();
    IdleMilliseconds = 0;
    for (int i = 1; i <= 60; ++i) {
        view_.BTN_HO[i]->background = kMachineNormal;
        view_.BTN_HO[i]->visible = false;
    }
    for (int k = 1; k <= 7; ++k)
        view_.BTN_S[k]->visible = true;
}

} // namespace rollterm
