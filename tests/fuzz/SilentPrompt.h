// A prompt for runs nobody watches: it answers every message with the box's default answer
// and keeps nothing, so millions of inputs leave no trace in memory.
#pragma once

#include "model/UserPrompt.h"

#include <string>

namespace quentaro::test {

class SilentPrompt : public UserPrompt {
public:
    MsgAnswer ShowMessage(const Message& message) override {
        return DefaultAnswer(message.buttons);
    }
    void SetStatusText(const std::string&) override {}
};

// Installs one silent prompt for the rest of the run; later calls do nothing.
inline void InstallSilentPrompt() {
    static SilentPrompt prompt;
    static const bool installed = (InstallPrompt(&prompt), true);
    (void)installed;
}

} // namespace quentaro::test
