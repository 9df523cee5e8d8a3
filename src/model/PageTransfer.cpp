// ImageToPages and PagesToImage: the ConfigBlock fields and the page members that carry
// them. Each page lists its numeric members once, by field key, and both directions walk
// that list, so a member is always read from and written to the same field.
#include "model/ConfigBlock.h"
#include "model/PageMembers.h"

#include <concepts>
#include <cstdlib>
#include <type_traits>

namespace quentaro {
namespace {

// Returns a reference, so callers use the field without a null check. A key that FindConfigField
// does not know ends the program at the first transfer that reaches it, in either direction,
// rather than skipping the member.
const ConfigField& RequireField(std::string_view key) {
    const ConfigField* field = FindConfigField(key);
    if (!field)
        std::abort(); // a key below that the field table does not hold: a build fault
    return *field;
}

// Strips const from P before comparing, so one VisitNumbers serves both directions: reading
// deduces a plain page, writing a const one whose members reach the visitor as const. The
// constraint is also what separates the overloads below, since their signatures are otherwise
// alike; without it the calls would be ambiguous.
template <class P, class T>
concept PageOf = std::same_as<std::remove_const_t<P>, T>;

// The numeric members of each page and their fields. visit(key, member) for each.
template <PageOf<ConfigPageMembers> P, class V> void VisitNumbers(P& p, V&& visit) {
    // Call sign, passwords and version are not in this list: the first two are text and the
    // version does not come from the image, so ImageToPage handles them separately.
    visit("config.menu timeout", p.mMenuTimeout);
    visit("config.attn decode", p.mAttnDecode);
    visit("config.printer", p.mEnablePrinter);
    visit("date.utc_offset", p.mUtcOffset);
    visit("config.mode", p.mMode);
    visit("config.autostart hour", p.mAutoStartHour);
    visit("config.autostart minute", p.mAutoStartMinute);
    visit("config.autostop hour", p.mAutoStopHour);
    visit("config.autostop minute", p.mAutoStopMinute);
    visit("config.status on console", p.mStatusOnConsole);
    visit("config.originator", p.mOriginator);
    visit("config.strict time", p.mStrictTime);
    visit("config.old scan method", p.mOldScanMethod);
    visit("config.pro read only", p.mProReadOnly);
    visit("config.pro extra status", p.mProExtraStatus);
    visit("config.led sign mode", p.mLedSignMode);
    visit("config.led sign sound", p.mLedSignSound);
    visit("config.default rec", p.mDefaultRec);
    visit("config.unknown fips", p.mUnknownFips);
    visit("config.NWS Practice", p.mNwsPractice);
    visit("config.processor lead", p.mProcessorLead);
    // The key's prefix does not decide the page. Keys outside the "config." group, such as this
    // one and the "date." ones, belong here because their members are on this page.
    visit("Override Use", p.mOverrideUse);
    visit("Override Polarity", p.mOverridePolarity);
    visit("date.daylight enable", p.mDaylightEnable);
    visit("config.led sign time", p.mLedSignTime);
    visit("config.print_zczc", p.mPrintZczc);
    visit("config.print all alerts", p.mPrintAllAlerts);
    visit("config.NWS hunt time", p.mNwsHuntTime);
    visit("config.default duration", p.mDefaultDuration);
}

template <PageOf<DevicePageMembers> P, class V> void VisitNumbers(P& p, V&& visit) {
    // Port k owns element k of all three arrays, and DeviceFieldKey builds its keys from the same
    // zero-based index.
    for (std::size_t k = 0; k < kPortCount; ++k) {
        visit(DeviceFieldKey(k, "type"), p.mType[k]);
        visit(DeviceFieldKey(k, "baud"), p.mBaud[k]);
        visit(DeviceFieldKey(k, "station"), p.mStation[k]);
    }
}

template <PageOf<LevelsPageMembers> P, class V> void VisitNumbers(P& p, V&& visit) {
    // Entry i of kLevels names the field of mLevel[i], so reordering that table also changes which
    // element holds which level. It needs at least kLevelCount entries.
    for (std::size_t i = 0; i < kLevelCount; ++i)
        visit(kLevels[i].key, p.mLevel[i]);
}

template <PageOf<MonitorPageMembers> P, class V> void VisitNumbers(P& p, V&& visit) {
    visit("config.monitor source", p.mMonitorSource);
    // Keys count from 1 while the array counts from 0: n = 0 visits "config.scan select mon 1".
    // The key is a temporary string that lives only until the visit call returns, so a visitor
    // must not keep the string_view it receives.
    for (std::size_t n = 0; n < p.mScanMonitor.size(); ++n)
        visit("config.scan select mon " + std::to_string(n + 1), p.mScanMonitor[n]);
    // These keys are numbered 1, 3 and 5 and go to separate members rather than an array, so they
    // are listed singly.
    visit("config.NWS Select Mon 1", p.mNwsScanMonitor1);
    visit("config.NWS Select Mon 3", p.mNwsScanMonitor3);
    visit("config.NWS Select Mon 5", p.mNwsScanMonitor5);
}

template <PageOf<MhzPageMembers> P, class V> void VisitNumbers(P& p, V&& visit) {
    visit("mhz sub-alert.enable", p.mMhzMode);
    visit("mhz sub-alert.tune to chan", p.mTuneToChannel);
    visit("mhz sub-alert.attn duration", p.mAttnDuration);
    visit("mhz sub-alert.repeats", p.mRepeats);
    visit("mhz sub-alert.user page", p.mUserPage);
    visit("config.NV lead-in", p.mNvLeadIn);
    visit("config.NV Audio Len", p.mNvAudioLen);
    visit("mhz sub-alert.tune to rep", p.mTuneToRepeats);
    visit("mhz sub-alert.rwt mode", p.mRwtMode);
}

template <PageOf<CgenPageMembers> P, class V> void VisitNumbers(P& p, V&& visit) {
    visit("config.language", p.mLanguage);
    visit("config.crawl reps", p.mCrawlReps);
    visit("config.codi speed", p.mCodiSpeed);
    visit("config.CODI Mode", p.mCodiMode);
    visit("config.crawl RWT", p.mCrawlRwt);
    visit("config.VDS relay on", p.mVdsRelay);
}

template <PageOf<InternalPageMembers> P, class V> void VisitNumbers(P& p, V&& visit) {
    visit("internal.ptt delay", p.mPttDelay);
    visit("internal.nv stored length", p.mNvStoredLength);
    visit("internal.softdog timeout", p.mSoftdogTimeout);
    visit("internal.day only delay", p.mDayOnlyDelay);
    visit("internal.ready max delay", p.mReadyMaxDelay);
    visit("config.allow build EAN", p.mAllowBuildEan);
}

template <PageOf<MsrpPageMembers> P, class V> void VisitNumbers(P& p, V&& visit) {
    // Only the numbers of a station are visited here. Its call sign uses the same MsrpStationKey
    // scheme but is text, and is moved by the two MSRP transfer functions.
    for (std::size_t n = 0; n < kMsrpStationCount; ++n) {
        visit(MsrpStationKey(n, "mode"), p.mMode[n]);
        visit(MsrpStationKey(n, "enable"), p.mEnable[n]);
    }
}

template <PageOf<RwtPageMembers> P, class V> void VisitNumbers(P& p, V&& visit) {
    visit("timed rwt.enable timed rwt", p.mMode);
    visit("timed rwt.rwt hour", p.mHour);
    visit("timed rwt.rwt minute", p.mMinute);
    visit("timed rwt.rwt day of week", p.mDay);
}

// Pages without members beyond their numbers.
template <class Page> void ReadNumbers(const SettingsImage& image, Page& page) {
    // The visitor takes std::int32_t by non-const reference, so a listed member of another integer
    // type fails to compile here. That keeps the lists to one type.
    VisitNumbers(page, [&image](std::string_view key, std::int32_t& member) {
        member = ReadConfigField(image, RequireField(key));
    });
}

template <class Page> void WriteNumbers(const Page& page, SettingsImage& image) {
    // A const reference would also accept another integer type through a converted temporary, so
    // the type check on the lists comes from ReadNumbers, not from this visitor.
    VisitNumbers(page, [&image](std::string_view key, const std::int32_t& member) {
        WriteConfigField(image, RequireField(key), member);
    });
}

// Fetches text and length separately because they can disagree: a length byte of 12 gives length
// 12 beside a text of 8 digits. The key must name a field with a valid lengthOffset, which indexes
// the image directly.
void ReadPassword(const SettingsImage& image, const char* key, std::string& text,
                  std::int32_t& length) {
    const ConfigField& field = RequireField(key);
    text = ReadConfigText(image, field);
    // The stored length, even one above 8 (the text then holds the first 8 digits): a file
    // read and written back keeps its length byte.
    length = image[field.lengthOffset];
}

} // namespace

// ---- Image to pages ----

void ImageToPage(const SettingsImage& image, std::uint8_t configVersion, ConfigPageMembers& page) {
    ReadNumbers(image, page);
    page.mCallSign = ReadConfigText(image, RequireField("config.call sign"));
    ReadPassword(image, "user password", page.mUserPassword, page.mUserPasswordLength);
    ReadPassword(image, "admin password", page.mAdminPassword, page.mAdminPasswordLength);
    // Supplied by the caller, not read from the image. PageToImage does not write it back, so
    // changing this member leaves the image as it was.
    page.mConfigVersion = configVersion;
}

// For this page and the others whose body is a single call, the VisitNumbers list is the whole
// mapping; a new numeric member needs one line there and nothing here.
void ImageToPage(const SettingsImage& image, DevicePageMembers& page) {
    ReadNumbers(image, page);
}
void ImageToPage(const SettingsImage& image, LevelsPageMembers& page) {
    ReadNumbers(image, page);
}
void ImageToPage(const SettingsImage& image, MonitorPageMembers& page) {
    ReadNumbers(image, page);
}
void ImageToPage(const SettingsImage& image, MhzPageMembers& page) {
    ReadNumbers(image, page);
}
void ImageToPage(const SettingsImage& image, CgenPageMembers& page) {
    ReadNumbers(image, page);
}
void ImageToPage(const SettingsImage& image, InternalPageMembers& page) {
    ReadNumbers(image, page);
}
void ImageToPage(const SettingsImage& image, RwtPageMembers& page) {
    ReadNumbers(image, page);
}

// Relay pages have no VisitNumbers list. One field holds three consecutive bytes per relay, in the
// order function, mode, value, and PageToImage must keep the same order and indexes.
void ImageToPage(const SettingsImage& image, RelayPageMembers& page) {
    for (std::size_t j = 0; j < kRelayCount; ++j) {
        const auto bytes = ConfigBytes(image, RequireField(RelayFieldKey(j)));
        page.mRelay[j].mFunction = bytes[0];
        page.mRelay[j].mMode = bytes[1];
        page.mRelay[j].mValue = bytes[2];
    }
}

void ImageToPage(const SettingsImage& image, MsrpPageMembers& page) {
    ReadNumbers(image, page);
    for (std::size_t n = 0; n < kMsrpStationCount; ++n)
        page.mCallSign[n] = ReadConfigText(image, RequireField(MsrpStationKey(n, "call sign")));
    // A single field covers all MSRP relays, one byte each, with the relay number as index; it
    // must hold at least kMsrpRelayCount bytes.
    const auto stations = ConfigBytes(image, RequireField("msrp.relay"));
    for (std::size_t r = 0; r < kMsrpRelayCount; ++r)
        page.mRelayStation[r] = stations[r];
}

// The page type picks the overload for each call. A new page needs a call here and its counterpart
// in PagesToImage, or its members will travel in one direction only.
void ImageToPages(const SettingsImage& image, std::uint8_t configVersion, PageMembers& pages) {
    ImageToPage(image, configVersion, pages.mConfig);
    ImageToPage(image, pages.mDevice);
    ImageToPage(image, pages.mLevels);
    ImageToPage(image, pages.mMonitor);
    ImageToPage(image, pages.mMhz);
    ImageToPage(image, pages.mCgen);
    ImageToPage(image, pages.mInternal);
    ImageToPage(image, pages.mRelay);
    ImageToPage(image, pages.mMsrp);
    ImageToPage(image, pages.mRwt);
}

// ---- Pages to image ----

void PageToImage(const ConfigPageMembers& page, SettingsImage& image) {
    WriteNumbers(page, image);
    WriteConfigText(image, RequireField("config.call sign"), page.mCallSign);
    // Text and length are passed together, so a length that ReadPassword took from the image goes
    // back unchanged even when it exceeds the text.
    WritePasswordField(image, RequireField("user password"), page.mUserPassword,
                       page.mUserPasswordLength);
    WritePasswordField(image, RequireField("admin password"), page.mAdminPassword,
                       page.mAdminPasswordLength);
}

void PageToImage(const DevicePageMembers& page, SettingsImage& image) {
    WriteNumbers(page, image);
}
void PageToImage(const LevelsPageMembers& page, SettingsImage& image) {
    WriteNumbers(page, image);
}
void PageToImage(const MonitorPageMembers& page, SettingsImage& image) {
    WriteNumbers(page, image);
}
void PageToImage(const MhzPageMembers& page, SettingsImage& image) {
    WriteNumbers(page, image);
}
void PageToImage(const CgenPageMembers& page, SettingsImage& image) {
    WriteNumbers(page, image);
}
void PageToImage(const InternalPageMembers& page, SettingsImage& image) {
    WriteNumbers(page, image);
}
void PageToImage(const RwtPageMembers& page, SettingsImage& image) {
    WriteNumbers(page, image);
}

void PageToImage(const RelayPageMembers& page, SettingsImage& image) {
    for (std::size_t j = 0; j < kRelayCount; ++j) {
        // The bytes are a writable view into the image; const applies to the view, not to its
        // elements. The assignments below are what change the image.
        const auto bytes = ConfigBytes(image, RequireField(RelayFieldKey(j)));
        // Keeps the low 8 bits without clamping: 300 is stored as 44 and reads back as 44. Values
        // that must survive a round trip have to lie in 0 to 255.
        bytes[0] = static_cast<std::uint8_t>(page.mRelay[j].mFunction & 0xFF);
        bytes[1] = static_cast<std::uint8_t>(page.mRelay[j].mMode & 0xFF);
        bytes[2] = static_cast<std::uint8_t>(page.mRelay[j].mValue & 0xFF);
    }
}

void PageToImage(const MsrpPageMembers& page, SettingsImage& image) {
    WriteNumbers(page, image);
    for (std::size_t n = 0; n < kMsrpStationCount; ++n)
        WriteConfigText(image, RequireField(MsrpStationKey(n, "call sign")), page.mCallSign[n]);
    // Same layout as in ImageToPage: byte r belongs to relay r, reduced to its low 8 bits.
    const auto stations = ConfigBytes(image, RequireField("msrp.relay"));
    for (std::size_t r = 0; r < kMsrpRelayCount; ++r)
        stations[r] = static_cast<std::uint8_t>(page.mRelayStation[r] & 0xFF);
}

// Nothing in this function resets the image first; the pages are laid over whatever image the
// caller passes in.
void PagesToImage(const PageMembers& pages, SettingsImage& image) {
    PageToImage(pages.mConfig, image);
    PageToImage(pages.mDevice, image);
    PageToImage(pages.mLevels, image);
    PageToImage(pages.mMonitor, image);
    PageToImage(pages.mMhz, image);
    PageToImage(pages.mCgen, image);
    PageToImage(pages.mInternal, image);
    PageToImage(pages.mRelay, image);
    PageToImage(pages.mMsrp, image);
    PageToImage(pages.mRwt, image);
}

} // namespace quentaro
