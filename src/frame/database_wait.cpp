#include "frame/database_wait.h"

#include <algorithm>
#include <cmath>

namespace rollterm {
namespace {

struct ActionText {
    const char16_t* action;
    const char16_t* korean;
    const char16_t* english;
};

// The routines that write, by their names in the log. Everything else the terminal waits for is a read.
constexpr ActionText kActions[] = {
    {u"roll save", u"단 저장", u"saving the roll"},
    {u"roll correction", u"단 수정", u"correcting the roll"},
    {u"roll deletion", u"단 삭제", u"deleting the roll"},
    {u"order closing", u"작업지시 마감", u"closing the work order"},
    {u"memo save", u"메모 저장", u"saving the memo"},
};

} // namespace

DatabaseWaitText databaseWaitText(const DatabaseWait& wait, double secondsWaited) {
    QString korean = QStringLiteral("자료 조회");
    QString english = QStringLiteral("reading the data");
    for (const ActionText& a : kActions)
        if (wait.action == QStringView(a.action)) {
            korean = QString::fromUtf16(a.korean);
            english = QString::fromUtf16(a.english);
        }
    DatabaseWaitText t;
    t.korean = QStringLiteral("서버의 응답을 기다리고 있습니다 (%1)").arg(korean);
    t.english = QStringLiteral("Waiting for the server: %1").arg(english);
    const auto secondsTo = [&](int end) { return std::max(0, static_cast<int>(std::ceil(end - secondsWaited))); };
    if (wait.boundSeconds > 0 && (wait.cancelSeconds <= 0 || secondsWaited < wait.boundSeconds)) {
        t.secondsLeft = QStringLiteral("%1초 남음  /  %1 s left").arg(secondsTo(wait.boundSeconds));
    } else if (wait.boundSeconds > 0) {
        // No answer within the bound: the statement is being cancelled; the connection is given up at the end.
        t.secondsLeft = QStringLiteral("응답 없음 - %1초 후 연결을 끊습니다  /  No answer - giving up in %1 s")
                            .arg(secondsTo(wait.boundSeconds + wait.cancelSeconds));
    }
    return t;
}

} // namespace rollterm
