// The members of the ten fixed-settings pages and the two transfers between them and the
// ConfigBlock of an image. Each page keeps its values in one of these structures; the
// controls show them and read them back, and the image is reached only through
// ImageToPages and PagesToImage (or the per-page overloads ImageToPage and PageToImage).
//
// Members are 32-bit integers, strings (call signs, passwords) and radio indexes; each
// comment names the ConfigBlock field a member carries (its report key).
#pragma once

#include "model/ConfigBlock.h"
#include "model/SettingsImage.h"

#include <array>
#include <cstdint>
#include <string>

namespace quentaro {

// CConfigTab, the "Config" page.
struct ConfigPageMembers {
    std::string mAdminPassword;            // admin password (digits as characters '0' + d)
    std::int32_t mAttnDecode = 0;          // config.attn decode
    std::int32_t mAutoStartHour = 0;       // config.autostart hour
    std::int32_t mAutoStartMinute = 0;     // config.autostart minute
    std::int32_t mAutoStopHour = 0;        // config.autostop hour
    std::int32_t mAutoStopMinute = 0;      // config.autostop minute
    std::string mCallSign;                 // config.call sign
    std::int32_t mLedSignSound = 0;        // config.led sign sound
    std::int32_t mLedSignTime = 0;         // config.led sign time
    std::int32_t mMenuTimeout = 0;         // config.menu timeout (signed word)
    std::int32_t mNwsHuntTime = 0;         // config.NWS hunt time
    std::int32_t mMode = -1;               // config.mode, radio index
    std::string mUserPassword;             // user password
    std::int32_t mProcessorLead = 0;       // config.processor lead
    std::string mRemotePassword;           // the disabled "Pro  (remote):" field; no setting
    std::int32_t mOverridePolarity = -1;   // Override Polarity, radio index
    std::int32_t mEnablePrinter = 0;       // config.printer
    std::int32_t mNwsPractice = 0;         // config.NWS Practice
    std::int32_t mPrintZczc = 0;           // config.print_zczc
    std::int32_t mPrintAllAlerts = 0;      // config.print all alerts
    std::int32_t mStatusOnConsole = 0;     // config.status on console
    std::int32_t mStrictTime = 0;          // config.strict time
    std::int32_t mUnknownFips = 0;         // config.unknown fips
    std::int32_t mDaylightEnable = 0;      // date.daylight enable
    std::int32_t mUtcOffset = 0;           // date.utc_offset (signed word)
    std::int32_t mOldScanMethod = 0;       // config.old scan method (bit 7 of byte 109)
    std::int32_t mProExtraStatus = 0;      // config.pro extra status (bit 5)
    std::int32_t mProReadOnly = 0;         // config.pro read only (bit 6)
    std::int32_t mAdminPasswordLength = 0; // admin password length
    std::int32_t mUserPasswordLength = 0;  // user password length
    std::int32_t mOriginator = 0;          // config.originator
    std::int32_t mLedSignMode = 0;         // config.led sign mode (a letter code)
    std::int32_t mDefaultRec = 0;          // config.default rec
    std::int32_t mDefaultDuration = 0;     // config.default duration (minutes)
    std::int32_t mOverrideUse = 0;         // Override Use
    std::uint8_t mConfigVersion = 0;       // the file's ConfigVersion, set by ImageToPages
};

// CDeviceTab, the "Device" page; index k = port ("Computer", "COM 2" to "COM 6").
struct DevicePageMembers {
    std::array<std::int32_t, kPortCount> mStation{}; // devices.<port>.station
    std::array<std::int32_t, kPortCount> mBaud{};    // devices.<port>.baud
    std::array<std::int32_t, kPortCount> mType{};    // devices.<port>.type
};

// CLevelTab, the "Levels" page; index i = level i of kLevels (word at 6 + 2i).
struct LevelsPageMembers {
    std::array<std::int32_t, kLevelCount> mLevel{};
};

// CMonitorTab, the "Monitor" page.
struct MonitorPageMembers {
    std::array<std::int32_t, 6> mScanMonitor{}; // config.scan select mon 1 to 6
    std::int32_t mNwsScanMonitor1 = 0;          // config.NWS Select Mon 1
    std::int32_t mNwsScanMonitor3 = 0;          // config.NWS Select Mon 3
    std::int32_t mNwsScanMonitor5 = 0;          // config.NWS Select Mon 5
    std::int32_t mMonitorSource = 0;            // config.monitor source (a code)
};

// CMHZTab, the "MHZ Sub Alert" page.
struct MhzPageMembers {
    std::int32_t mMhzMode = 0;       // mhz sub-alert.enable, radio index
    std::int32_t mRwtMode = 0;       // mhz sub-alert.rwt mode, radio index
    std::int32_t mNvAudioLen = 0;    // config.NV Audio Len, radio index ("Chip installed")
    std::int32_t mNvLeadIn = 0;      // config.NV lead-in, radio index
    std::int32_t mUserPage = 0;      // mhz sub-alert.user page
    std::int32_t mAttnDuration = 0;  // mhz sub-alert.attn duration
    std::int32_t mRepeats = 0;       // mhz sub-alert.repeats
    std::int32_t mTuneToChannel = 0; // mhz sub-alert.tune to chan
    std::int32_t mTuneToRepeats = 0; // mhz sub-alert.tune to rep
};

// CCGENTab, the "CGEN" page.
struct CgenPageMembers {
    std::int32_t mCrawlReps = 0; // config.crawl reps
    std::int32_t mCrawlRwt = 0;  // config.crawl RWT
    std::int32_t mVdsRelay = 0;  // config.VDS relay on
    std::int32_t mCodiMode = 0;  // config.CODI Mode, radio index
    std::int32_t mCodiSpeed = 0; // config.codi speed
    std::int32_t mLanguage = 0;  // config.language, radio index
};

// CInternalTab, the "Internal" page.
struct InternalPageMembers {
    std::int32_t mAllowBuildEan = 0;  // config.allow build EAN (shown, never editable)
    std::int32_t mNvStoredLength = 0; // internal.nv stored length
    std::int32_t mDayOnlyDelay = 0;   // internal.day only delay
    std::int32_t mPttDelay = 0;       // internal.ptt delay
    std::int32_t mReadyMaxDelay = 0;  // internal.ready max delay
    std::int32_t mSoftdogTimeout = 0; // internal.softdog timeout
};

// One relay entry, its three bytes unchanged.
struct RelayEntry {
    std::int32_t mFunction = 0; // byte 0: function code (kRelayFunctions)
    std::int32_t mMode = 0;     // byte 1: mode code derived from the function
    std::int32_t mValue = 0;    // byte 2: value 0-60
};

// CRelayTab, the "Relay" page; index j = relay ("ATTN", "ENCODER", ..., "EXT #5").
struct RelayPageMembers {
    std::array<RelayEntry, kRelayCount> mRelay{}; // relay.<name>
};

// CMSRPTab, the "MSRP" page; index = station 1 to 4 minus one.
struct MsrpPageMembers {
    std::array<std::int32_t, kMsrpStationCount> mEnable{};     // msrp.station N.enable
    std::array<std::string, kMsrpStationCount> mCallSign;      // msrp.station N.call sign
    std::array<std::int32_t, kMsrpStationCount> mMode{};       // msrp.station N.mode, radio
    std::array<std::int32_t, kMsrpRelayCount> mRelayStation{}; // msrp.relay, 1L to 4R
};

// CRWTTab, the "RWT" page: its ConfigBlock fields. The random weekly times record the page
// edits lives in the record store and is not part of these transfers.
struct RwtPageMembers {
    std::int32_t mMode = -1;  // timed rwt.enable timed rwt, radio: 0 Off, 1 Fixed, 2 Random
    std::int32_t mHour = 0;   // timed rwt.rwt hour
    std::int32_t mMinute = 0; // timed rwt.rwt minute
    std::int32_t mDay = 0;    // timed rwt.rwt day of week
};

// The members of all ten fixed-settings pages.
struct PageMembers {
    ConfigPageMembers mConfig;
    DevicePageMembers mDevice;
    LevelsPageMembers mLevels;
    MonitorPageMembers mMonitor;
    MhzPageMembers mMhz;
    CgenPageMembers mCgen;
    InternalPageMembers mInternal;
    RelayPageMembers mRelay;
    MsrpPageMembers mMsrp;
    RwtPageMembers mRwt;
};

// Sets every member from the image's ConfigBlock and hands configVersion to the Config page.
// Changes members only; a page whose controls show them refreshes them afterwards.
void ImageToPages(const SettingsImage& image, std::uint8_t configVersion, PageMembers& pages);
// Writes every member into the image's ConfigBlock. Bytes that are not interpreted, the
// fields without a page (68, 181-183), the checksum and the record store are left as they
// are; the checksum is not updated (the settings file writer does that).
void PagesToImage(const PageMembers& pages, SettingsImage& image);

// The same transfers for one page at a time (ImageToPages and PagesToImage run all ten).
void ImageToPage(const SettingsImage& image, std::uint8_t configVersion, ConfigPageMembers& page);
void ImageToPage(const SettingsImage& image, DevicePageMembers& page);
void ImageToPage(const SettingsImage& image, LevelsPageMembers& page);
void ImageToPage(const SettingsImage& image, MonitorPageMembers& page);
void ImageToPage(const SettingsImage& image, MhzPageMembers& page);
void ImageToPage(const SettingsImage& image, CgenPageMembers& page);
void ImageToPage(const SettingsImage& image, InternalPageMembers& page);
void ImageToPage(const SettingsImage& image, RelayPageMembers& page);
void ImageToPage(const SettingsImage& image, MsrpPageMembers& page);
void ImageToPage(const SettingsImage& image, RwtPageMembers& page);

void PageToImage(const ConfigPageMembers& page, SettingsImage& image);
void PageToImage(const DevicePageMembers& page, SettingsImage& image);
void PageToImage(const LevelsPageMembers& page, SettingsImage& image);
void PageToImage(const MonitorPageMembers& page, SettingsImage& image);
void PageToImage(const MhzPageMembers& page, SettingsImage& image);
void PageToImage(const CgenPageMembers& page, SettingsImage& image);
void PageToImage(const InternalPageMembers& page, SettingsImage& image);
void PageToImage(const RelayPageMembers& page, SettingsImage& image);
void PageToImage(const MsrpPageMembers& page, SettingsImage& image);
void PageToImage(const RwtPageMembers& page, SettingsImage& image);

} // namespace quentaro
