#pragma once
// Records every message box and answers questions from the test's script. A question the test did not script
// fails the test: every Yes/No the code asks must be expected, and its answer chosen, by the test.

#include "frame/message_service.h"

#include <deque>
#include <vector>

namespace rollterm::testing {

class RecordingMessages final : public MessageService {
  public:
    BoxAnswer show(const MessageBox& box) override;
    std::vector<MessageBox> shown;
    std::deque<BoxAnswer> answers; // for Yes/No boxes, in order
    void answer(std::initializer_list<BoxAnswer> a) { answers.insert(answers.end(), a); }
    const MessageBox& last() const { return shown.back(); }
    void clear() { shown.clear(); }
};

} // namespace rollterm::testing
