/*
 * Routes messages and status texts to the installed prompt, or to a standard-error one when none
 * is installed. The free functions look the prompt up on each call, so a change takes effect at
 * once. The installed prompt is held as a plain pointer and must outlive its installation.
 */
#include "model/UserPrompt.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace quentaro {

MsgAnswer DefaultAnswer(MsgButtons buttons) {
    switch (buttons) {
    case MsgButtons::Ok:
    case MsgButtons::OkCancel:
        return MsgAnswer::Ok;
    case MsgButtons::YesNo:
    case MsgButtons::YesNoCancel:
        return MsgAnswer::Yes;
    case MsgButtons::RetryCancel:
        return MsgAnswer::Retry;
    }
    // Reached only for a value that is none of the enumerators.
    return MsgAnswer::Ok;
}

StreamPrompt::StreamPrompt(std::FILE* out, bool showStatus) : mOut(out), mShowStatus(showStatus) {}

MsgAnswer StreamPrompt::ShowMessage(const Message& message) {
    std::string entry = message.caption + ": " + message.text;
    if (entry.empty() || entry.back() != '\n')
        entry += '\n';
    if (!message.detail.empty()) {
        entry += message.detail;
        if (entry.back() != '\n')
            entry += '\n';
    }
    std::fputs(entry.c_str(), mOut);
    std::fflush(mOut);
    return DefaultAnswer(message.buttons);
}

void StreamPrompt::SetStatusText(const std::string& text) {
    if (!mShowStatus)
        return;
    std::string line = text;
    if (line.empty() || line.back() != '\n')
        line += '\n';
    std::fputs(line.c_str(), mOut);
    std::fflush(mOut);
}

namespace {
UserPrompt* gPrompt = nullptr;

UserPrompt& StandardErrorPrompt() {
    // Built on first use, so messages work even before anything is installed.
    static StreamPrompt prompt(stderr);
    return prompt;
}
} // namespace

UserPrompt& Prompt() { return gPrompt ? *gPrompt : StandardErrorPrompt(); }

void InstallPrompt(UserPrompt* prompt) { gPrompt = prompt; }

ScopedPrompt::ScopedPrompt(UserPrompt& prompt) : mPrevious(gPrompt) { gPrompt = &prompt; }

// Nested scopes must end in reverse order, or an outer prompt's pointer is put back wrongly.
ScopedPrompt::~ScopedPrompt() { gPrompt = mPrevious; }

MsgAnswer ShowMessage(const std::string& caption, const std::string& text, MsgIcon icon,
                      MsgButtons buttons) {
    return Prompt().ShowMessage(Message{caption, text, icon, buttons, {}});
}

void SetStatusText(const std::string& text) { Prompt().SetStatusText(text); }

void ShowSystemError(const std::string& text) {
    // Saved first, because building the text or showing the message may change errno.
    const int error = errno;
    ShowMessage("OVRIN Settings", text + ": " + std::strerror(error), MsgIcon::Warning,
                MsgButtons::Ok);
}

} // namespace quentaro
