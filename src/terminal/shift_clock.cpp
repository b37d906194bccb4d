#include "terminal/shift_clock.h"

#include "terminal/frmfac.h"

namespace rollterm {

ShiftMoment shiftAt(const QDateTime& moment) {
    // Whole minutes of the day: the boundaries fall on whole minutes, seconds never move a shift.
    const QTime t = moment.time();
    const int minute = t.hour() * 60 + t.minute();
    const QDate today = moment.date();
    if (t.hour() < 12) {
        if (minute < 7 * 60 + 40) return {QStringLiteral("(Night)"), today.addDays(-1)};
        return {QStringLiteral("(Day)"), today};
    }
    if (minute > 18 * 60 + 40) return {QStringLiteral("(Night)"), today};
    return {QStringLiteral("(Day)"), today};
}

namespace {
// The date's year, month and day, zero-filled, with `between` between them (empty for an invalid date).
// Every tap writes the dates: built directly, not through a date format parsed each time.
QString dateWith(const QDate& d, QLatin1String between) {
    if (!d.isValid()) return {};
    int y = 0, m = 0, day = 0;
    d.getDate(&y, &m, &day);
    return QString::number(y).rightJustified(4, u'0') + between + QString::number(m).rightJustified(2, u'0') +
           between + QString::number(day).rightJustified(2, u'0');
}
} // namespace

QString spacedDate(const QDate& d) {
    return dateWith(d, QLatin1String(" / "));
}
QString slashedDate(const QDate& d) {
    return dateWith(d, QLatin1String("/"));
}

void FRMFAC::UpdateShiftClock() {
    const ShiftMoment m = shiftAt(s_.clock.now());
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
