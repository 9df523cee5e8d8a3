// The one way the core talks to the user: message boxes and the status bar.
//
// The editor implements it with Qt message boxes, the command-line tool and every run
// without a display write to standard error, and tests use a scripted fake that records
// each message and answers questions from a script. The core never shows anything itself.
#pragma once

#include <cstdio>
#include <string>

namespace quentaro {

enum class MsgIcon { None, Information, Warning, Error, Question };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class MsgAnswer { Ok, Cancel, Yes, No, Retry };

// The application's own name, the caption of messages that name no caption of their own.
inline constexpr const char* kAppName = "quentaro";

struct Message {
    std::string caption;
    std::string text;
    MsgIcon icon = MsgIcon::None;
    MsgButtons buttons = MsgButtons::Ok;
    // More about the message, shown below its text (the box's informative text; on a
    // stream, the lines after the text). Empty for most messages.
    std::string detail;
};

// The answer a box gives when nobody can press a button: its first button.
MsgAnswer DefaultAnswer(MsgButtons buttons);

class UserPrompt {
public:
    virtual ~UserPrompt() = default;
    virtual MsgAnswer ShowMessage(const Message& message) = 0;
    virtual void SetStatusText(const std::string& text) = 0;
};

// Writes each message to a stream as "caption: text", then the detail on the lines after
// it (one entry, the text's own line breaks kept) and answers with the box's default; status texts are dropped unless
// asked for. Used by the command-line tool and by every run without a display.
class StreamPrompt : public UserPrompt {
public:
    explicit StreamPrompt(std::FILE* out, bool showStatus = false);
    MsgAnswer ShowMessage(const Message& message) override;
    void SetStatusText(const std::string& text) override;

private:
    std::FILE* mOut;
    bool mShowStatus;
};

// The process-wide door. Until something is installed, messages go to standard error.
UserPrompt& Prompt();
void InstallPrompt(UserPrompt* prompt); // nullptr puts the standard-error prompt back

// Installs a prompt for the lifetime of the object and puts the previous one back.
class ScopedPrompt {
public:
    explicit ScopedPrompt(UserPrompt& prompt);
    ~ScopedPrompt();
    ScopedPrompt(const ScopedPrompt&) = delete;
    ScopedPrompt& operator=(const ScopedPrompt&) = delete;

private:
    UserPrompt* mPrevious;
};

// Convenience wrappers over Prompt().
MsgAnswer ShowMessage(const std::string& caption, const std::string& text,
                      MsgIcon icon = MsgIcon::Warning, MsgButtons buttons = MsgButtons::Ok);
void SetStatusText(const std::string& text);

// Shows text + ": " + the system's text for the current errno, caption "OVRIN Settings",
// warning icon, OK. errno is read on entry, so call it right after the failing call.
void ShowSystemError(const std::string& text);

} // namespace quentaro
