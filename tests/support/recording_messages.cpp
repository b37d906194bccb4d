/*
 * Records each box shown. A box with only Ok is answered Ok. Any other box takes the next scripted
 * answer; with none left, the test fails and No is returned.
 */
#include "support/recording_messages.h"

#include <gtest/gtest.h>

namespace rollterm::testing {

BoxAnswer RecordingMessages::show(const MessageBox& box) {
    shown.push_back(box);
    if (box.buttons == BoxButtons::Ok) return BoxAnswer::Ok;
    if (answers.empty()) {
        ADD_FAILURE() << "unscripted question \"" << box.title.toStdString()
                      << "\": " << box.text.toStdString();
        return BoxAnswer::No;
    }
    const BoxAnswer a = answers.front();
    answers.pop_front();
    return a;
}

} // namespace rollterm::testing
