#include "support/recording_messages.h"

namespace rollterm::testing {

BoxAnswer RecordingMessages::show(const MessageBox& box) {
    shown.push_back(box);
    if (box.buttons == BoxButtons::Ok) return BoxAnswer::Ok;
    if (answers.empty()) return BoxAnswer::Yes;
    const BoxAnswer a = answers.front();
    answers.pop_front();
    return a;
}

} // namespace rollterm::testing
