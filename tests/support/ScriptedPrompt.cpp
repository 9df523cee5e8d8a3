/*
 * Stores each message before looking for an answer, so Texts() lists unanswered questions too, and
 * uses up scripted answers from the front.
 */
#include "support/ScriptedPrompt.h"

#include <gtest/gtest.h>

namespace quentaro::test {

MsgAnswer ScriptedPrompt::ShowMessage(const Message& message) {
    messages.push_back(message);
    // An Ok message also takes a queued answer, so answers must be queued with those in mind.
    if (!answers.empty()) {
        const MsgAnswer answer = answers.front();
        answers.pop_front();
        return answer;
    }
    if (message.buttons != MsgButtons::Ok)
        ADD_FAILURE() << "unanswered question: " << message.caption << ": " << message.text;
    return DefaultAnswer(message.buttons);
}

std::vector<std::string> ScriptedPrompt::Texts() const {
    std::vector<std::string> texts;
    for (const auto& message : messages)
        texts.push_back(message.text);
    return texts;
}

} // namespace quentaro::test
