// A prompt for tests: records every message and status text and answers questions from
// a script. A question with no scripted answer fails the test.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "model/UserPrompt.h"

namespace quentaro::test {

class ScriptedPrompt : public UserPrompt {
public:
    ScriptedPrompt() : mScope(*this) {}

    MsgAnswer ShowMessage(const Message& message) override;
    void SetStatusText(const std::string& text) override { statusTexts.push_back(text); }

    void Answer(MsgAnswer answer) { answers.push_back(answer); }
    // The texts of the messages shown so far, in order.
    std::vector<std::string> Texts() const;
    void Clear() {
        messages.clear();
        statusTexts.clear();
    }

    std::vector<Message> messages;
    std::vector<std::string> statusTexts;
    std::deque<MsgAnswer> answers;

private:
    ScopedPrompt mScope;
};

} // namespace quentaro::test
