/*
 * Checks the command-key dispatcher against a data window that only records what it is told to
 * run. Each stroke is a key code plus a modifier mask, which the cases read as Shift 1, Ctrl 2 and
 * Alt 4. The filter drops some strokes and looks up the rest in a CommandKeyTable that maps a
 * command index to a key; a matching command is then run by name on the window. A parameterised
 * suite sends one stroke per rule against a shared table. Separate tests cover the lookup alone,
 * an empty table, missing and throwing commands, and the stock requirement-log bindings.
 */
#include "frame/app_error.h"
#include "reqlog/command_keys.h"
#include "support/recording_messages.h"

#include <gtest/gtest.h>

#include <set>

using namespace rollterm;
using rollterm::testing::RecordingMessages;

namespace {

// A data window that records the commands run on it; it may lack some commands or fail in one.
struct RecordingWindow final : DataWindow {
    QStringList ran;
    std::set<QString> missing;
    QString failing;
    bool runCommand(const QString& name) override {
        // A missing command answers false and is kept out of ran, so the dispatcher's own
        // not-found path is the one that shows a message.
        if (missing.count(name)) return false;
        // The name is recorded before the throw, so a failing command still appears in ran.
        ran << name;
        if (name == failing) throw AppError(QStringLiteral("명령 실패"));
        return true;
    }
};

// Bindings that exercise every rule of the dispatcher.
CommandKeyTable ruleTable() {
    // The expectations tie each index to one command name: 0 query, 1 find, 2 top, 5 bottom, 7
    // save, 8 delete, 9 print, 10 exit.
    CommandKeyTable t;
    t.bind(0, keys::F5);
    t.bind(1, keys::F2);
    t.bind(2, keys::F11);
    t.bind(3, keys::F9); // bound, yet F9 never reaches the dispatcher
    t.bind(4, 117);      // F6, bound but not enabled
    // Index 4 keeps its binding while disabled, so the case for key 117 shows that the enabled
    // flag, not the binding, decides whether the stroke runs.
    t.enabled[4] = false;
    t.bind(5, keys::F12);
    t.bind(7, keys::F3);
    t.bind(8, keys::F10);
    t.bind(9, keys::P);
    t.bind(10, keys::X);
    return t;
}

// One stroke: a label printed when the case fails, the key code, the modifier mask and the command
// names expected in run order.
struct KeyCase {
    const char* what;
    int key;
    int shift;
    QStringList expected;
};

class KeyFiltering : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyFiltering, RunsTheBoundCommandsOnly) {
    const KeyCase& c = GetParam();
    const CommandKeyTable table = ruleTable();
    RecordingWindow w;
    RecordingMessages messages;
    // Each case builds a fresh table, window and recorder, so no case sees another's commands; no
    // box may appear because every bound command exists on the window.
    CommandKeyDispatcher(table, w, messages).FilterCommandKey(c.key, c.shift);
    EXPECT_EQ(w.ran, c.expected) << c.what;
    EXPECT_TRUE(messages.shown.empty());
}

const QString Q = QStringLiteral("Data_Query"), Find = QStringLiteral("Data_Find"),
              Top = QStringLiteral("Data_Top"), Bottom = QStringLiteral("Data_Bottom"),
              Save = QStringLiteral("Data_Save"), Del = QStringLiteral("Data_del"),
              Print = QStringLiteral("Data_Print"), Exit = QStringLiteral("Data_Exit");

// The masks combine, so Ctrl+Alt+F3 is 6 and passes like a plain F key, while Ctrl+F3 (2) and
// Alt+F5 (4) are dropped. Ctrl+P expects two names, so one stroke runs command 9 and then command
// 8 in that order.
INSTANTIATE_TEST_SUITE_P(
    Strokes, KeyFiltering,
    ::testing::Values(KeyCase{"F5 alone", keys::F5, 0, {Q}},
                      KeyCase{"Shift+F5 is not a passed stroke", keys::F5, 1, {}},
                      KeyCase{"F2 without Shift: command 1 answers only with Shift", keys::F2, 0, {}},
                      KeyCase{"Shift+F2", keys::F2, 1, {Find}}, KeyCase{"Shift+F11", keys::F11, 1, {Top}},
                      KeyCase{"Shift+F12", keys::F12, 1, {Bottom}},
                      KeyCase{"F12 without Shift", keys::F12, 0, {}},
                      KeyCase{"F9 is kept for the look-up fields", keys::F9, 0, {}},
                      KeyCase{"a bound key that is not enabled", 117, 0, {}},
                      KeyCase{"Ctrl+P runs P, then F10", keys::P, 2, {Print, Del}},
                      KeyCase{"P alone is no command stroke", keys::P, 0, {}},
                      KeyCase{"Ctrl+F3 is no passed stroke", keys::F3, 2, {}},
                      KeyCase{"Ctrl+Alt+F3 passes as a plain F key", keys::F3, 6, {Save}},
                      KeyCase{"Ctrl+Shift+F5: Shift down, command 0 does not answer", keys::F5, 3, {}},
                      KeyCase{"Alt+F5 is no passed stroke", keys::F5, 4, {}},
                      KeyCase{"F10", keys::F10, 0, {Del}}, KeyCase{"Alt+X", keys::X, 4, {Exit}},
                      KeyCase{"X alone", keys::X, 0, {}}, KeyCase{"Alt+Shift+X", keys::X, 5, {}}));

// Commands 10 and 2 both hold F4, and only the Shift bit picks between them: without it command 10
// answers, with Alt or Ctrl as well, and with it only command 2 answers.
TEST(CommandKeys, FindKeyCommandFollowsTheShiftAndAltRules) {
    CommandKeyTable t;
    t.bind(10, keys::F4);
    t.bind(2, keys::F4);
    RecordingWindow w;
    RecordingMessages m;
    CommandKeyDispatcher d(t, w, m);
    EXPECT_EQ(d.FindKeyCommand(keys::F4, 0), 10) << "command 10 without Shift";
    EXPECT_EQ(d.FindKeyCommand(keys::F4, 4), 10) << "command 10 with Alt";
    EXPECT_EQ(d.FindKeyCommand(keys::F4, 1), 2) << "with Shift command 2 answers, 10 does not";
    EXPECT_EQ(d.FindKeyCommand(keys::F4, 2), 10) << "Ctrl is not looked at";
    // The edit is made after the dispatcher was built, and the expectation below needs the
    // dispatcher to see it; codes holds key codes as text.
    t.codes[2] = QStringLiteral("F4"); // not a number: matches no key
    EXPECT_EQ(d.FindKeyCommand(keys::F4, 1), kNoCommand);
}

TEST(CommandKeys, EmptyTablesRunNothing) {
    const CommandKeyTable empty;
    RecordingWindow w;
    RecordingMessages m;
    CommandKeyDispatcher d(empty, w, m);
    // Every mask from 0 to 7 is tried against key codes 0 to 255; with no bindings, none of these
    // 2048 strokes may reach the window.
    for (int shift = 0; shift < 8; ++shift)
        for (int key = 0; key < 256; ++key)
            d.FilterCommandKey(key, shift);
    EXPECT_TRUE(w.ran.isEmpty());
}

TEST(CommandKeys, MissingOrFailingCommandShowsTheStandardErrorMessage) {
    CommandKeyTable t;
    t.bind(0, keys::F5);
    t.bind(7, keys::F3);
    RecordingWindow w;
    // Query is missing and Save throws, so F5 takes the not-found path and F3 the exception path;
    // each adds exactly one box.
    w.missing = {Q};
    w.failing = Save;
    RecordingMessages m;
    CommandKeyDispatcher d(t, w, m);
    d.FilterCommandKey(keys::F5, 0);
    ASSERT_EQ(m.shown.size(), 1u);
    EXPECT_EQ(m.last().title, QStringLiteral("자료 관리"));
    EXPECT_EQ(m.last().icon, BoxIcon::Warning);
    d.FilterCommandKey(keys::F3, 0);
    ASSERT_EQ(m.shown.size(), 2u);
    // The text of the thrown AppError becomes the text of the second box.
    EXPECT_EQ(m.last().text, QStringLiteral("명령 실패"));
}

TEST(CommandKeys, TheWindowsBindingsArePassedByTheFilter) {
    // Every binding of the requirement log must be a stroke the filter lets through and the rules answer.
    const CommandKeyTable t = CommandKeyTable::requirementLogBindings();
    const struct {
        int key, shift;
        QString command;
    } strokes[] = {{keys::F5, 0, Q},
                   {keys::F4, 0, QStringLiteral("Data_Insert")},
                   {keys::F3, 0, Save},
                   {keys::X, 4, Exit}};
    for (const auto& s : strokes) {
        // A fresh window per stroke lets each stroke expect exactly one command.
        RecordingWindow w;
        RecordingMessages m;
        CommandKeyDispatcher(t, w, m).FilterCommandKey(s.key, s.shift);
        EXPECT_EQ(w.ran, QStringList{s.command});
    }
}

} // namespace
