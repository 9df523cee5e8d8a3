// What the benchmarks share.
#pragma once

#include "model/UserPrompt.h"

#include <string>

namespace quentaro::bench {

// Answers every message with its default and shows nothing, so that timings are not
// messages written.
class QuietPrompt : public UserPrompt {
public:
    MsgAnswer ShowMessage(const Message& message) override { return DefaultAnswer(message.buttons); }
    void SetStatusText(const std::string&) override {}
};

} // namespace quentaro::bench
