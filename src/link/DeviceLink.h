// The exchange with an OVRIN unit on a serial line: one command (set the unit's clock,
// fetch its settings into a file, send a settings file to it after comparing versions,
// read its version) turned into requests with time-outs and repeats.
//
// DeviceLink runs on its host's thread. The host (the transfer dialog in the editor, a
// small event loop in the command-line tool) owns the serial port and timer 1, shows what
// the link reports, and feeds it two events: OnBytesArrived when the port says bytes came
// in, OnLinkTimer when timer 1 fires.
#pragma once

#include "link/LinkFrames.h"
#include "model/SettingsImage.h"

#include <array>
#include <cstdint>
#include <ctime>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace quentaro {

class LinkPort;

enum class TransferMode { None = 0, SetTime = 1, GetSettings = 2, PutSettings = 3, GetVersion = 4 };
enum class TransferResult { Ok, Cancel };
enum class LinkState {
    Idle = 0,
    TimeSent = 1,
    PutBlocks = 2,
    GetBlocks = 3,
    VersionCheck = 4,
    VersionSent = 5
};

// What the host shows when a transfer starts.
struct TransferStart {
    std::string windowTitle;
    std::string titleLine;
    std::string path;      // the file involved; empty for SetTime and GetVersion
    int progressRange = 0; // 0: no progress bar; else the bar runs from 0 to this
};

// What DeviceLink needs from its host. Every call comes on the host's thread.
class LinkHost {
public:
    virtual ~LinkHost() = default;
    // Opens the host's serial port with the transfer's port and speed. nullptr when it
    // cannot (DeviceLink then shows "Can't open serial port"). The port stays the host's;
    // it must live until the transfer has ended.
    virtual LinkPort* OpenLinkPort() = 0;
    // After OpenLinkPort failed: the port, its device and the reason, shown as the detail
    // of "Can't open serial port" (DescribePortOpenFailure in SerialDevices.h).
    virtual std::string PortOpenFailure() { return {}; }
    virtual void ShowTransferStart(const TransferStart& start) = 0;
    virtual void SetStatusText(const std::string& text) = 0;
    virtual void SetProgress(int position) = 0;
    // A message box owned by the transfer: OK button, no icon.
    virtual void ShowLinkMessage(const std::string& caption, const std::string& text) = 0;
    // Timer 1: starts it, or restarts it when running, to fire every kLinkTimerMs.
    virtual void StartLinkTimer() = 0;
    virtual void StopLinkTimer() = 0;
    // The unit's version as four lines joined by CR LF. The transfer then waits for the
    // user's Ok (the host calls EndTransfer(Ok)).
    virtual void ShowVersionLines(const std::string& lines) = 0;
    // The transfer is over; DeviceLink has closed its file and stopped timer 1.
    virtual void EndTransfer(TransferResult result) = 0;
};

// The local time that a set-time request carries.
using LocalClock = std::function<std::tm()>;
std::tm SystemLocalTime();

struct DeviceLinkOptions {
    // False where nobody can cancel a transfer (the command-line tool, the editor's hidden
    // batch runs): the version check before a put then gives up after three time-outs
    // without getting further than it ever came (not only three in a row: a unit that
    // answers block 0 and nothing else ends it too) instead of starting again without end.
    bool userCanCancel = true;
    LocalClock clock = SystemLocalTime;
    // GetSettings keeps the unit's image in memory (UnitImage, UnitConfigVersion) instead
    // of writing a file; the path is then only shown.
    bool fetchToMemory = false;
};

class DeviceLink {
public:
    // `document` is the open document: a put compares its settings version and
    // ConfigVersion with the unit's; a fetch whose block replies tell no ConfigVersion
    // ends its file with the document's.
    DeviceLink(LinkHost& host, SettingsDocument& document, DeviceLinkOptions options = {});
    ~DeviceLink();
    DeviceLink(const DeviceLink&) = delete;
    DeviceLink& operator=(const DeviceLink&) = delete;

    // The start of a transfer: opens the port, shows the transfer's titles, prepares the
    // mode's file and runs StartTransfer. Any failure has been shown and has ended the
    // transfer with Cancel.
    //
    // GetSettings: `path` must be a regular file or missing, in a directory it can be
    // written into; it is not touched during the fetch. The blocks are collected in memory
    // and `path` is replaced (ReplaceFileContents) only when all 64 arrived and the image
    // passed the received-image checks (ConfigBlock checksum, record store). A failed or
    // cancelled fetch leaves `path` exactly as it was.
    //
    // PutSettings: `path` is read once, whole (the image and the version byte at offset
    // 8192); the settings version and ConfigVersion compared with the unit's are those of
    // the bytes read, and those same bytes are sent. SetSendImage gives the bytes instead.
    void BeginTransfer(TransferMode mode, const std::string& path = {});
    // The image and version byte that a following PutSettings sends (and compares with the
    // unit's) instead of reading its file: for a caller that has read and checked them.
    void SetSendImage(const SettingsImage& image, std::uint8_t configVersion);
    // Opens the port if needed, empties the receive ring and sends the flush preamble.
    bool FlushLink();
    // Sends the mode's first request. The mode's file must be open already.
    void StartTransfer(TransferMode mode);
    // The port's notification: bytes may be waiting.
    void OnBytesArrived();
    // Timer 1 fired.
    void OnLinkTimer();
    // Ends the transfer (also the user's Ok and Cancel): closes the open file, stops
    // timer 1 and tells the host. Later events are ignored.
    void EndTransfer(TransferResult result);

    TransferMode Mode() const { return mMode; }
    LinkState State() const { return mLinkState; }
    bool Ended() const { return mEnded; }
    // True while timer 1 runs (as far as DeviceLink has asked for it).
    bool TimerRunning() const { return mTimerRunning; }
    unsigned Block() const { return mBlock; }
    unsigned Tries() const { return mTries; }
    int ReplyCode() const { return mReplyCode; }
    const std::string& VersionText() const { return mVersionText; }
    std::uint8_t UnitConfigVersion() const { return mUnitConfigVersion; }
    // The unit's image as far as fetched (whole once a GetSettings into memory or the
    // version check before a put ended with OK) and the generation its replies told.
    const SettingsImage& UnitImage() const { return mUnitImage; }
    // True once the unit has shown that it echoes the block byte in a block reply's X
    // byte (two blocks in a row did); from then on a reply whose X names another block
    // is stale and dropped.
    bool UnitEchoes() const { return mEchoKnown; }

private:
    enum ParserState {
        kWaitStx = 0,
        kWaitEtx = 1,
        kWaitCode = 2,
        kIdle = 3,
        kDone = 4,
        kActive = 5
    };

    // Tries a block gets before the transfer gives up (a fetch, a put).
    static constexpr unsigned kTriesPerBlock = 3;

    int ParseReply();
    // A code reply (text false) or a version reply (text true).
    int ParseFramedReply(bool text);
    int ParseBlockReply();
    bool BlockCheckPasses();

    // Counts a try of the current block: false once it had its kTriesPerBlock tries, the
    // transfer then ended with "no response" under `caption`.
    bool CountTry(const char* caption);
    void RequestBlock();
    void SendPutBlock();
    void StartVersionCheck();
    void OnReply(int result);
    void OnBlockReply(int result);
    void OnBlockTimeout();
    void AgeOutstanding();
    void ParseOnAfterDroppedReply();
    unsigned NextBlock();
    bool TakeUnechoedReply(const std::uint8_t* data, bool& askAgain);
    void TakeNamedReply();
    void Disturb();
    void DropStaleBytes();
    void FinishRound();
    void StartDrain();
    void StartRecheck();
    void OnRecheckReply(const std::uint8_t* data);
    void OnCodeReply(int result);
    void OnVersionReply(int result);
    void RefuseReply(const std::string& status);
    void CompareVersionsAndPut();

    // "Can't open serial port", with what the host knows of the failure.
    void ShowPortFailure();
    bool CheckOutputFile(const std::string& path);
    bool ReadInputFile(const std::string& path);
    void FinishFetch();
    bool TakeReplyForBlock();
    void SendBlockRequest();
    void CloseFiles();

    void Send(const Frame& frame);
    void StartTimer();
    void StopTimer();
    void Status(const std::string& text);
    void Message(const char* caption, const std::string& text);

    LinkHost& mHost;
    SettingsDocument& mDocument;
    DeviceLinkOptions mOptions;
    LinkPort* mPort = nullptr;

    TransferMode mMode = TransferMode::None;
    int mReplyCode = 0;
    std::string mPath;
    // PutSettings: the bytes sent, read once (or given by SetSendImage).
    SettingsImage mSendImage{};
    std::uint8_t mSendConfigVersion = 0;
    bool mSendImageGiven = false;
    std::string mVersionText;
    SettingsImage mUnitImage{};
    LinkState mLinkState = LinkState::Idle;
    int mParserState = kIdle;
    unsigned mTries = 0;
    unsigned mBlock = 0;
    bool mBlockReply = false;
    std::size_t mReplyLength = 0;
    std::array<std::uint8_t, 204> mReplyBuffer{};
    std::uint8_t mUnitConfigVersion = 0;
    std::array<std::uint8_t, kBlockSize> mBlockBuffer{};

    unsigned mVersionCheckTimeouts = 0; // time-outs since the check last got further
    unsigned mVersionCheckReached = 0;  // the furthest block the check has taken

    // Which reply answers which request (GetBlocks and VersionCheck). A unit that echoes
    // the block byte in X is believed; for any other, replies are matched to requests in
    // the order sent: each entry is a read-block request that may still be answered (its
    // block, and the time-outs it has outlived). It holds every such request, and may
    // hold some already answered or lost: a reply pops only the oldest.
    struct Outstanding {
        unsigned block;
        unsigned timeouts;
    };
    std::deque<Outstanding> mOutstanding;
    // The blocks taken with a reply whose X echoed them; the others are asked for again at
    // the end once the unit has shown that it echoes.
    std::array<bool, kBlockCount> mVerified{};
    bool mPassDone = false; // every block has been taken once
    bool mEchoKnown = false;
    unsigned mEchoRun = 0; // blocks in a row whose reply echoed the block byte
    bool mEverEchoed = false;  // some reply has echoed its block
    bool mRepeatSeen = false;  // this block got a reply that named another block
    bool mEchoDoubted = false; // ... and again after a time-out: X is no echo
    bool mReparse = false; // a stale reply was dropped: parse what follows it

    // A unit not known to echo. Replies come in the order of the requests, each at most
    // once; a request that has outlived two time-outs unanswered is lost. A reply is taken
    // for the current block when every request outstanding is of that block, or when its
    // data differ from every earlier block still awaited (so it cannot be a late answer to
    // one of them). Whatever disturbed the line (a time-out, a reply that could be stale
    // or repeated, bytes waiting when a request went out, a damaged reply) marks the
    // block it happened at: once all blocks are in, the line is left to fall quiet and the
    // marked blocks and their neighbours are read again, and must match.
    enum class Pass { First, Drain, Recheck };
    Pass mPass = Pass::First;
    std::array<bool, kBlockCount> mHave{};      // blocks taken so far
    std::array<bool, kBlockCount> mDisturbed{}; // blocks near which the line was disturbed
    std::vector<unsigned> mRecheck;             // blocks read again, in order
    std::size_t mRecheckAt = 0;
    bool mTimerRunning = false;
    bool mEnded = false;
};

} // namespace quentaro
