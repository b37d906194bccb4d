#pragma once
// Records every message box and answers questions from a script (Yes when the script is empty).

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
