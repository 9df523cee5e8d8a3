// The one-request commands: setting the unit's clock and reading its version. Both get a
// framed reply (STX, a code or a text, ETX).
#include "link/DeviceLink.h"

#include "link/LinkPort.h"
#include "link/LinkTexts.h"

#include <string>

namespace quentaro {

using namespace link_text;

namespace {

bool IsPrintable(int byte) {
    return byte >= 0x20 && byte <= 0x7E;
}

// The text of a version reply: the generation letter ('F' to 'J': 1 to 5), the model, the
// settings update letter ('a' on), a character not used, and a ROM version.
bool IsVersionText(const std::string& text) {
    return text.size() > 4 && text[0] >= 'F' && text[0] <= 'J' && text[2] >= 'a' &&
           text[2] <= 'z';
}

} // namespace

// A framed reply: STX, then a code byte (a code reply: what comes after it up to ETX is
// dropped) or the first character of a text (a version reply: printable characters up to
// ETX, any other byte makes the reply unreadable). Bytes before STX are dropped.
int DeviceLink::ParseFramedReply(bool text) {
    while (mParserState != kDone) {
        const int byte = mPort->ReadByte();
        if (byte < 0)
            return -1;
        switch (mParserState) {
        case kWaitStx:
            if (byte == kStx)
                mParserState = kWaitCode;
            break;
        case kWaitCode:
            if (text)
                mVersionText.assign(1, static_cast<char>(byte));
            else
                mReplyCode = byte;
            mParserState = kWaitEtx;
            break;
        case kWaitEtx:
            if (byte == kEtx) {
                mParserState = kDone;
                return text ? kReplyAccepted : mReplyCode;
            }
            if (text) {
                if (!IsPrintable(byte)) {
                    mParserState = kDone;
                    return kReplyUnreadable;
                }
                mVersionText.push_back(static_cast<char>(byte));
            }
            break;
        default: // not expecting a reply: the byte is dropped
            break;
        }
    }
    return -1;
}

void DeviceLink::OnVersionReply(int result) {
    StopTimer();
    // A code reply 'B' parses as the one-letter text "B": the unit refused the request.
    // Any other text that is no version (the letters of the generation and the settings
    // update, then the ROM version) is a bad response, never shown as one.
    if (result == kReplyAccepted && mVersionText == "B")
        result = kReplyRejected;
    else if (result == kReplyAccepted && !IsVersionText(mVersionText))
        result = kReplyUnreadable;
    if (result == kReplyAccepted)
        mHost.ShowVersionLines(FormatVersionLines(mVersionText));
    else
        Status(result == kReplyRejected ? kRejected : kBadResponse);
}

} // namespace quentaro
