// The texts the serial link shows: status lines, message texts and their captions.
#pragma once

namespace quentaro::link_text {

// Captions.
inline constexpr const char* kCaptionSetTime = "Set Time";
inline constexpr const char* kCaptionGetSettings = "Get Settings";
inline constexpr const char* kCaptionPutSettings = "Put Settings";
inline constexpr const char* kCaptionGetVersion = "Get Version";
inline constexpr const char* kCaptionOpenGet = "OVRIN Settings - Get Settings";
inline constexpr const char* kCaptionOpenPut = "OVRIN Settings - Put Settings";

// Messages.
inline constexpr const char* kCantOpenPort = "Can't open serial port";
// A network connection to the unit's serial device server that ended in the middle.
inline constexpr const char* kConnectionLost = "The connection to the unit was lost";
inline constexpr const char* kNoResponse = "OVRIN did not respond";
inline constexpr const char* kNoVersionResponse =
    "OVRIN did not respond, or version is less than 5.125";
inline constexpr const char* kReadError = "Error reading settings file";
inline constexpr const char* kSettingsVersionMismatch =
    "The settings version from this file does not match the version of the OVRIN.  Can't "
    "upload this file.";
inline constexpr const char* kConfigVersionMismatch =
    "The config version from this file does not match the version of the OVRIN.  Can't "
    "upload this file.";
inline constexpr const char* kCantOpenFile = "Can't open %s (%s)"; // the system's error text
inline constexpr const char* kCantSeekVersion = "Can't get version number from %s\n";
inline constexpr const char* kNoVersionByte = "version byte not present\n";
inline constexpr const char* kCantWrite = "Can't write to %s";
// After the record store's own fault: a fetched image that is not whole is not kept.
// A block read twice from a unit whose replies could not all be told apart.
inline constexpr const char* kReadsDiffer =
    "The OVRIN gave different settings when they were read again; nothing was written.";
inline constexpr const char* kFetchDamaged =
    "The settings read from the OVRIN are damaged; nothing was written.";

// Status lines.
inline constexpr const char* kRejected = "OVRIN rejected data";
inline constexpr const char* kBadResponse = "Bad response from OVRIN";
inline constexpr const char* kBadCheck1 = "bad check #1 %02x %02x\n";
inline constexpr const char* kBadCheck2 = "bad check #2 %02x %02x\n";
inline constexpr const char* kBlockOf = "%u of 64\n";
inline constexpr const char* kCheckingVersion = "Checking version (%u of 64)\n";
inline constexpr const char* kReadingAgain = "Reading block %u again\n";
inline constexpr const char* kTimeoutOnBlock = "Timeout %u on block %u\n";

// Titles of the transfer (window title, title line).
inline constexpr const char* kTitleSetTime = "Sending Time to OVRIN";
inline constexpr const char* kTitleGetVersion = "Getting Version from OVRIN";
inline constexpr const char* kWindowGetSettings = "Getting Settings From OVRIN";
inline constexpr const char* kTitleGetSettings = "Get Settings From OVRIN";
inline constexpr const char* kWindowPutSettings = "Sending Settings To OVRIN";
inline constexpr const char* kTitlePutSettings = "Put Settings To OVRIN";

} // namespace quentaro::link_text
