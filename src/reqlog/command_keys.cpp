/*
 * Maps key strokes of the active data window to the eleven standard commands and runs them by
 * name. FilterCommandKey decides which keys go on, FindKeyCommand looks each one up in the
 * caller's CommandKeyTable, and RunCommandByIndex calls the window with the name at the same index
 * in standardCommandNames, so a table index and a name index always mean the same command. Errors
 * end in the standard error message instead of leaving the method.
 */
#include "reqlog/command_keys.h"

#include "frame/app_error.h"

namespace rollterm {

const std::array<QString, kCommandCount>& standardCommandNames() {
    static const std::array<QString, kCommandCount> names = {
        QStringLiteral("Data_Query"),    QStringLiteral("Data_Find"), QStringLiteral("Data_Top"),
        QStringLiteral("Data_Previous"), QStringLiteral("Data_Next"), QStringLiteral("Data_Bottom"),
        QStringLiteral("Data_Insert"),   QStringLiteral("Data_Save"), QStringLiteral("Data_del"),
        QStringLiteral("Data_Print"),    QStringLiteral("Data_Exit")};
    return names;
}

// Every command not bound here keeps an empty code and stays disabled, so FindKeyCommand never
// matches it.
CommandKeyTable CommandKeyTable::requirementLogBindings() {
    CommandKeyTable t;
    t.bind(0, keys::F5); // Data_Query
    t.bind(6, keys::F4); // Data_Insert: criteria back to their defaults, grid emptied
    t.bind(7, keys::F3); // Data_Save: the memos typed into the grid
    t.bind(10, keys::X); // Data_Exit with Alt+X
    return t;
}

void CommandKeyDispatcher::FilterCommandKey(int keyCode, int shift) {
    const bool fKey = keyCode >= keys::F1 && keyCode <= keys::F12;
    // The first three cases need shift to equal one bit exactly; any other value, including 0 and
    // combinations such as Shift+Ctrl (3), falls to default, where every function key but F9 goes
    // on.
    switch (shift) {
    case shiftbits::Shift:
        if (keyCode == keys::F2 || keyCode == keys::F11 || keyCode == keys::F12)
            DispatchCommandKey(keyCode, shift);
        break;
    case shiftbits::Ctrl:
        if (keyCode == keys::P) {
            DispatchCommandKey(keyCode, shift);
            DispatchCommandKey(keys::F10, 0);
        }
        break;
    case shiftbits::Alt:
        if (keyCode == keys::X) DispatchCommandKey(keyCode, shift);
        break;
    default:
        if (fKey && keyCode != keys::F9) DispatchCommandKey(keyCode, shift);
        break;
    }
}

void CommandKeyDispatcher::DispatchCommandKey(int keyCode, int shift) {
    const int index = FindKeyCommand(keyCode, shift);
    if (index != kNoCommand) RunCommandByIndex(index);
}

int CommandKeyDispatcher::FindKeyCommand(int keyCode, int shift) const {
    const bool shiftDown = (shift & shiftbits::Shift) != 0;
    const bool altDown = (shift & shiftbits::Alt) != 0;
    for (int i = 0; i < kCommandCount; ++i) {
        bool numeric = false;
        const int bound = table_.codes[i].trimmed().toInt(&numeric);
        if (!numeric || bound != keyCode) continue;
        // Find, Top and Bottom (1, 2, 5) match only with Shift held, Exit (10) matches with Alt,
        // and every other command only with Shift up; the first enabled match in index order wins.
        // Example: Alt+X (88, 4) meets index 10 with code "88" and returns 10.
        const bool shiftOnly = i == 1 || i == 2 || i == 5;
        if (shiftOnly && shiftDown) {
            if (table_.enabled[i]) return i;
        } else if (i == 10 && altDown) {
            if (table_.enabled[i]) return i;
        } else if (!shiftOnly && !shiftDown) {
            if (table_.enabled[i]) return i;
        }
    }
    return kNoCommand;
}

void CommandKeyDispatcher::RunCommandByIndex(int index) {
    try {
        if (index < 0 || index >= kCommandCount)
            throw AppError(QStringLiteral("잘못된 명령 번호입니다: %1").arg(index));
        if (!window_.runCommand(standardCommandNames()[index]))
            throw AppError(QStringLiteral("개체가 이 속성 또는 메서드를 지원하지 않습니다."));
    } catch (const std::exception& e) {
        messages_.show(texts::dataManagementError(describe(e)));
    }
}

} // namespace rollterm
