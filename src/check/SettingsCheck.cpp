/*
 * Checks a settings image against a fixed table of rules and turns each breach into a finding that
 * can be printed as a line or as JSON. CheckSettings copies the image, Decode unpacks the copy
 * once into CheckData, and the checks in kRules then run in table order on that same read-only
 * input. A check reports by calling Add, which falls back to the page and control of its rule; no
 * check reads what another has reported, so each can be understood alone. Findings keep a pointer
 * to their entry in kRules, and the functions at the end take severity, id and source through it.
 * A new rule needs a check function and a table entry.
 */
#include "check/SettingsCheck.h"

#include "lists/FilterEditor.h"
#include "lists/HeaderEditor.h"
#include "lists/LocalAreaEditor.h"
#include "model/ConfigFields.h"
#include "model/DeviceFields.h"
#include "model/ListRecords.h"
#include "model/MonitorFields.h"
#include "model/PageMembers.h"
#include "model/RandomTimes.h"
#include "model/RelayPageModel.h"
#include "model/RwtFields.h"
#include "model/Text.h"
#include "refdata/LocationCatalog.h"

#include <algorithm>
#include <array>
#include <optional>
#include <set>

namespace quentaro {

namespace {

// Page captions, as the main window's tabs show them.
constexpr const char* kConfigPage = "Config";
constexpr const char* kDevicePage = "Device";
constexpr const char* kMonitorPage = "Monitor";
constexpr const char* kRelayPage = "Relay";
constexpr const char* kRwtPage = "RWT";
constexpr const char* kFilterPage = "Incoming Filter";
constexpr const char* kHeaderPage = "Outgoing Header";
constexpr const char* kLocalAreaPage = "Local Area";

// Event and originator numbers the rules name.
constexpr std::uint8_t kEventEan = 0;
constexpr std::uint8_t kEventNpt = 3;
constexpr std::uint8_t kEventRmt = 4;
constexpr std::uint8_t kOriginatorPep = 3;
constexpr std::uint8_t kOriginatorEan = 4;
constexpr unsigned kActionAutomatic = 0;
constexpr unsigned kActionTimed = 1;
// A Required Monthly Test must go out again within this many minutes.
constexpr int kRmtRelayMinutes = 60;

// The UTC offsets (hours the unit's standard time lies behind UTC) of the United States'
// time zones: Atlantic (Puerto Rico, Virgin Islands) to Samoa, and Guam and Wake Island
// east of the date line.
constexpr std::array<int, 10> kUsUtcOffsets = {4, 5, 6, 7, 8, 9, 10, 11, -10, -12};

} // namespace

// Everything the rules read, decoded once per run.
struct CheckData {
    // The decoded pages: the rules on the weekly test mode, monitoring, the call sign, devices and
    // relays read their settings from here.
    PageMembers members;
    // Kept in the order the image yields them. NationalFilter keeps pointers into this vector, and
    // CheckNationalPriority compares them, so it must not grow or be reordered once the rules run.
    std::vector<FilterRecord> filters;
    std::vector<HeaderRecord> headers;
    // Without a value when ReadLocalArea finds no record. LocalAreaEmpty treats that like a record
    // with an empty list, while CheckReferences then has nothing to examine.
    std::optional<LocalAreaRecord> localArea;
    std::set<int> newEvents;    // internal numbers of the EVENT records
    std::set<int> newLocations; // internal numbers of the FIPS records
};

namespace {

// Hands out a reference to the data owned by CheckSettings, so it is valid only while that call
// runs. Nothing taken from it may be stored in a finding except by copy.
const CheckData& Data(const CheckInput& input) {
    return input.data;
}

bool Contains(const std::vector<std::uint8_t>& list, std::uint8_t value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}
// A filter takes an event either by its own number or through the entry for all events, so a
// filter set to all events also counts as an EAN, NPT or RMT filter.
bool CoversEvent(const FilterRecord& filter, std::uint8_t event) {
    return Contains(filter.events, event) || Contains(filter.events, kAllEvents);
}
// The originators a national activation comes from: the Primary Entry Point and the
// Emergency Action Network, or all.
bool CoversNationalOriginators(const FilterRecord& filter) {
    // Naming just one of the two originators is not enough: a filter with only kOriginatorPep
    // would let an activation from kOriginatorEan pass by.
    return Contains(filter.originators, kAllOriginators) ||
           (Contains(filter.originators, kOriginatorPep) &&
            Contains(filter.originators, kOriginatorEan));
}
// A filter without locations takes every location.
bool CoversAllLocations(const FilterRecord& filter) {
    return filter.locations.empty() || std::find(filter.locations.begin(), filter.locations.end(),
                                                 kAllLocations) != filter.locations.end();
}
// The limit is inclusive: a timed filter with a hold time of 60 passes and one with 61 does not.
// The hold time counts only for the timed action; an automatic filter passes whatever its stored
// value, and other actions fail.
bool RelaysWithinHour(const FilterRecord& filter) {
    return filter.action == kActionAutomatic ||
           (filter.action == kActionTimed && filter.holdTime <= kRmtRelayMinutes);
}
bool LocalAreaEmpty(const CheckData& data) {
    return !data.localArea || data.localArea->locations.empty();
}
// The test for an empty list is needed because all_of is true for an empty range, and a filter
// without locations takes every location, not just the Local Area.
bool OnlyLocalArea(const std::vector<std::uint16_t>& locations) {
    return !locations.empty() && std::all_of(locations.begin(), locations.end(),
                                             [](auto w) { return w == kLocalAreaWord; });
}
// Weaker than OnlyLocalArea: one mention among other locations is enough, and an empty list gives
// false.
bool NamesLocalArea(const std::vector<std::uint16_t>& locations) {
    return std::find(locations.begin(), locations.end(), kLocalAreaWord) != locations.end();
}
// ActionName may return null for a number it has no name for; the number itself is then shown, for
// example "action 9", so that a damaged record still gives a readable message.
std::string ActionText(int action) {
    const char* name = ActionName(static_cast<unsigned>(action));
    return name != nullptr ? name : Format("action %d", action);
}
// Drops trailing spaces for display only. Findings carry the untrimmed name in their record field,
// so the two texts can differ.
std::string Quoted(const std::string& name) {
    std::string trimmed = name;
    while (!trimmed.empty() && trimmed.back() == ' ')
        trimmed.pop_back();
    return "\"" + trimmed + "\"";
}

// The single place where findings are built. A null page or a control of 0 means "take the one of
// the rule", so 0 can't be passed to say that a finding has no control. The rule must be an entry
// of kRules: its address is stored and read after the checks have finished.
void Add(std::vector<Finding>& out, const CheckRule& rule, std::string message,
         std::string record = {}, const char* page = nullptr, int control = 0) {
    Finding finding;
    finding.rule = &rule;
    finding.message = std::move(message);
    finding.record = std::move(record);
    finding.page = page != nullptr ? page : rule.page;
    finding.control = control != 0 ? control : rule.control;
    out.push_back(std::move(finding));
}

// ---- National activations ----

// The filter that relays a national event automatically from its originators and every
// location, with the highest priority among such filters; nullptr when none does.
const FilterRecord* NationalFilter(const CheckData& data, std::uint8_t event) {
    // Points into data.filters. The comparison is strict, so of two qualifying filters with equal
    // priority the earlier one stays.
    const FilterRecord* best = nullptr;
    for (const auto& filter : data.filters)
        if (CoversEvent(filter, event) && CoversNationalOriginators(filter) &&
            CoversAllLocations(filter) && filter.action == static_cast<int>(kActionAutomatic) &&
            (best == nullptr || filter.priority > best->priority))
            best = &filter;
    return best;
}

void CheckNational(const CheckInput& input, const CheckRule& rule, std::vector<Finding>& out,
                   std::uint8_t event, const char* code) {
    // Shared by the EAN and NPT rules, which differ only in event number and code. It adds at most
    // one finding: none when a national filter exists, else one for the first filter that takes
    // the event, or one saying that no filter does.
    const CheckData& data = Data(input);
    if (NationalFilter(data, event) != nullptr)
        return;
    // Name the filter that comes closest, with what keeps it from counting.
    for (const auto& filter : data.filters) {
        if (!CoversEvent(filter, event))
            continue;
        // The tests run in the order action, originators, locations, and only the first failure is
        // named. The last branch needs no test: NationalFilter returned null, so a filter that
        // passes the first two must fail on locations.
        std::string why;
        if (filter.action != static_cast<int>(kActionAutomatic))
            why = "its action is " + ActionText(filter.action);
        else if (!CoversNationalOriginators(filter))
            why = "it does not take every originator";
        else
            why = "it does not take every location";
        // The c_str() of the temporary from Quoted stays valid because temporaries live to the end
        // of the full expression. Splitting the call and keeping only the pointer would leave it
        // dangling.
        Add(out, rule,
            Format("filter %s takes %s but %s", Quoted(filter.name).c_str(), code, why.c_str()),
            filter.name);
        return;
    }
    Add(out, rule, Format("no filter relays %s", code));
}

void CheckEan(const CheckInput& input, const CheckRule& rule, std::vector<Finding>& out) {
    CheckNational(input, rule, out, kEventEan, "EAN");
}
void CheckNpt(const CheckInput& input, const CheckRule& rule, std::vector<Finding>& out) {
    CheckNational(input, rule, out, kEventNpt, "NPT");
}

void CheckNationalPriority(const CheckInput& input, const CheckRule& rule,
                           std::vector<Finding>& out) {
    const CheckData& data = Data(input);
    // Holds up to two pointers, one per event. A filter that takes both EAN and NPT appears twice,
    // which changes neither the minimum nor the lookup below. An event without a national filter
    // adds nothing here; CheckNational reports it.
    std::vector<const FilterRecord*> national;
    for (const std::uint8_t event : {kEventEan, kEventNpt})
        if (const FilterRecord* filter = NationalFilter(data, event))
            national.push_back(filter);
    if (national.empty())
        return;
    // The lower of the two national priorities is the bar. With EAN at 63 and NPT at 50, another
    // filter at 55 is reported because it stands above the NPT filter, though below the EAN one.
    const FilterRecord* lowest = *std::min_element(
        national.begin(), national.end(),
        [](const FilterRecord* a, const FilterRecord* b) { return a->priority < b->priority; });
    for (const auto& filter : data.filters) {
        // National filters are recognised by address, so the loop must bind by reference; a copy
        // would never match. Without this skip the higher of two national filters would be
        // reported against the lower.
        if (std::find(national.begin(), national.end(), &filter) != national.end())
            continue;
        // An equal priority is accepted; only a strictly higher one is reported.
        if (filter.priority > lowest->priority)
            Add(out, rule,
                Format("filter %s has priority %d, above the national filter %s (%d)",
                       Quoted(filter.name).c_str(), filter.priority, Quoted(lowest->name).c_str(),
                       lowest->priority),
                filter.name);
    }
}

// ---- Required Monthly Test ----

void CheckRmtRelay(const CheckInput& input, const CheckRule& rule, std::vector<Finding>& out) {
    // One filter that relays RMT in time satisfies the rule, whatever the others do, so the loop
    // returns at the first. Until then it remembers the first RMT filter, to have one to name in
    // the finding.
    const CheckData& data = Data(input);
    const FilterRecord* closest = nullptr;
    for (const auto& filter : data.filters) {
        if (!CoversEvent(filter, kEventRmt))
            continue;
        if (RelaysWithinHour(filter))
            return;
        if (closest == nullptr)
            closest = &filter;
    }
    if (closest == nullptr) {
        Add(out, rule, "no filter relays RMT");
        return;
    }
    // Every filter that relays in time has already ended the function, so a timed filter here has
    // a hold time above 60. One with 90 gives "its hold time is 90 minutes" and points at the hold
    // time control; other actions point at the action control.
    const std::string why = closest->action == static_cast<int>(kActionTimed)
                                ? Format("its hold time is %d minutes", closest->holdTime)
                                : "its action is " + ActionText(closest->action);
    Add(out, rule, Format("filter %s takes RMT but %s", Quoted(closest->name).c_str(), why.c_str()),
        closest->name, nullptr,
        closest->action == static_cast<int>(kActionTimed) ? filterids::kHoldTime
                                                          : filterids::kAction);
}

void CheckRmtArea(const CheckInput& input, const CheckRule& rule, std::vector<Finding>& out) {
    // Reports only when the relay of RMT hangs entirely on an empty Local Area. If no filter
    // relays RMT in time, the list stays empty and nothing is added, as CheckRmtRelay covers that
    // case.
    const CheckData& data = Data(input);
    if (!LocalAreaEmpty(data))
        return;
    std::vector<const FilterRecord*> needing;
    for (const auto& filter : data.filters) {
        if (!CoversEvent(filter, kEventRmt) || !RelaysWithinHour(filter))
            continue;
        // A filter with an empty location list also ends the check here, since OnlyLocalArea is
        // false for it and it takes all locations.
        if (!OnlyLocalArea(filter.locations))
            return; // another filter relays RMT for some area
        needing.push_back(&filter);
    }
    for (const FilterRecord* filter : needing)
        Add(out, rule,
            Format("the Local Area is empty, and filter %s relays RMT only for the Local "
                   "Area: no monthly test is relayed",
                   Quoted(filter->name).c_str()),
            filter->name);
}

// ---- Required Weekly Test ----

bool UnitManual(const CheckData& data) {
    // Splits the case of Timed Weekly being Off between two rules: CheckRwtOff reports an error
    // when this is false, CheckRwtManual a note when it is true. Both must use this same test, so
    // that exactly one of them speaks.
    return data.members.mConfig.mMode == 0;
}

void CheckRwtOff(const CheckInput& input, const CheckRule& rule, std::vector<Finding>& out) {
    const CheckData& data = Data(input);
    if (data.members.mRwt.mMode == kTimedRwtOff && !UnitManual(data))
        Add(out, rule, "the unit sends no Required Weekly Test on its own (Timed Weekly is Off)");
}
void CheckRwtManual(const CheckInput& input, const CheckRule& rule, std::vector<Finding>& out) {
    const CheckData& data = Data(input);
    if (data.members.mRwt.mMode == kTimedRwtOff && UnitManual(data))
        Add(out, rule,
            "Timed Weekly is Off and the unit runs in Manual mode: the operator sends each "
            "weekly test");
}
void CheckRwtFixed(const CheckInput& input, const CheckRule& rule, std::vector<Finding>& out) {
    if (Data(input).members.mRwt.mMode == kTimedRwtFixed)
        Add(out, rule, "the weekly test goes out at the same day and time every week");
}
void CheckRwtNoTimes(const CheckInput& input, const CheckRule& rule, std::vector<Finding>& out) {
    // The record is only a target for the read; what counts is whether ReadRandomTimes succeeds.
    // The mode is tested first, so a missing record is no finding while the weekly test is Off or
    // Fixed.
    RandomTimesRecord record{};
    if (Data(input).members.mRwt.mMode == kTimedRwtRandom && !ReadRandomTimes(input.image, record))
        Add(out, rule,
            "Timed Weekly is Random but the file holds no random times: the unit turns it Off");
}
void CheckRwtWeekGap(const CheckInput& input, const CheckRule& rule, std::vector<Finding>& out) {
    RandomTimesRecord record{};
    // A missing record ends the check quietly, because CheckRwtNoTimes reports it. The two rules
    // therefore never both fire for one image.
    if (Data(input).members.mRwt.mMode != kTimedRwtRandom || !ReadRandomTimes(input.image, record))
        return;
    std::vector<unsigned> late;
    // The mask leaves only the minute part of the slot's word. Minutes count from 0, so a value
    // equal to kMinutesPerWeek already belongs to the next week. Slots are stored plus one, so
    // slot 0 is shown as time 1.
    for (unsigned slot = 0; slot < kRandomTimesSlots; ++slot)
        if ((SlotWord(record, slot) & kMinuteOfWeekMask) >= kMinutesPerWeek)
            late.push_back(slot + 1);
    if (late.empty())
        return;
    // Joins the numbers with commas: late slots 1 and 6 give "2, 7".
    std::string slots;
    for (const unsigned s : late)
        slots += (slots.empty() ? "" : ", ") + std::to_string(s);
    Add(out, rule,
        Format("%zu of the 52 random times lie past the end of their week (time %s), so "
               "that week has no test",
               late.size(), slots.c_str()));
}

// ---- Monitoring, protection, identification ----

void CheckMonitoring(const CheckInput& input, const CheckRule& rule, std::vector<Finding>& out) {
    const auto& scan = Data(input).members.mMonitor.mScanMonitor;
    // An input counts as scanned for any value other than 0.
    const auto enabled = std::count_if(scan.begin(), scan.end(), [](auto v) { return v != 0; });
    // The count is cast because count_if returns a wider signed type than %d expects. The wording
    // follows the number: 1 gives "1 monitor input is scanned", 0 gives "0 monitor inputs are
    // scanned".
    if (enabled < 2)
        Add(out, rule,
            Format("%d monitor input%s scanned; two sources are the least",
                   static_cast<int>(enabled), enabled == 1 ? " is" : "s are"));
}

void CheckAdminPassword(const CheckInput& input, const CheckRule& rule, std::vector<Finding>& out) {
    // Looks at the stored length alone, so the password itself never gets into a finding.
    if (Data(input).members.mConfig.mAdminPasswordLength == 0)
        Add(out, rule, "no admin password is set: anyone at the unit can change its settings");
}

void CheckCallSign(const CheckInput& input, const CheckRule& rule, std::vector<Finding>& out) {
    // Works on a copy trimmed at both ends, so a field of blanks counts as empty and a padded
    // NOCALL is still recognised. The comparison is case-sensitive.
    std::string sign = Data(input).members.mConfig.mCallSign;
    while (!sign.empty() && sign.back() == ' ')
        sign.pop_back();
    while (!sign.empty() && sign.front() == ' ')
        sign.erase(sign.begin());
    if (sign.empty())
        Add(out, rule, "the call sign is empty");
    else if (sign == "NOCALL")
        Add(out, rule, "the call sign is still the default NOCALL");
}

// ---- The unit's own consistency ----

void CheckDevices(const CheckInput& input, const CheckRule& rule, std::vector<Finding>& out) {
    // The decision lies with CheckDeviceTypes, which returns at most one refusal; further
    // conflicts show only after the first is resolved. The refusal brings its own control, since
    // the table entry for this rule has 0.
    const auto refusal = CheckDeviceTypes(Data(input).members.mDevice.mType);
    if (refusal)
        Add(out, rule, refusal->message, {}, nullptr, refusal->controlId);
}

// What a list names that the file no longer holds.
struct Dangling {
    // Counts of list entries, not of distinct numbers: the same missing event listed twice counts
    // as two.
    int events = 0;
    int originators = 0;
    int locations = 0;
    bool Any() const { return events + originators + locations > 0; }
    std::string Text() const {
        std::string text;
        // Adds one part to the text, leaving out zero counts and putting a comma before every part
        // but the first. With 2 events and 1 location the result is "2 events, 1 location".
        const auto part = [&text](int n, const char* what) {
            if (n > 0)
                text += (text.empty() ? "" : ", ") + std::to_string(n) + " " + what;
        };
        part(events, events == 1 ? "event" : "events");
        part(originators, originators == 1 ? "originator" : "originators");
        part(locations, locations == 1 ? "location" : "locations");
        return text;
    }
};

// Built-in numbers and the entry for all events exist without a record. A user-defined event is
// looked up by the record's own number, so the base comes off first: kFirstNewEvent + 2 exists
// only if an EVENT record has number 2.
bool EventExists(const CheckData& data, unsigned event) {
    if (event < kBuiltInEvents || event == kAllEvents)
        return true;
    return data.newEvents.count(static_cast<int>(event - kFirstNewEvent)) > 0;
}
// Needs no CheckData, unlike events and locations: only the built-in originators and the entry for
// all of them count as existing.
bool OriginatorExists(unsigned originator) {
    return originator < kBuiltInOriginators || originator == kAllOriginators;
}
bool LocationExists(const CheckInput& input, const CheckData& data, std::uint16_t word) {
    // Special words stand for no single place, so they must be let through before the word is read
    // as an index.
    if (IsSpecialLocationWord(word))
        return true;
    const std::uint16_t index = LocationIndex(word);
    // User-defined locations are settled from the file alone. This comes before the catalog test,
    // so they are checked even when no catalog is loaded.
    if (index >= kNewLocationBase)
        return data.newLocations.count(index - kNewLocationBase) > 0;
    const LocationCatalog* catalog = input.catalog;
    // Without a catalog nothing can be said about a standard location, so it counts as existing;
    // otherwise every such entry would be reported as missing.
    if (catalog == nullptr || !catalog->IsLoaded())
        return true;
    if (index < catalog->LocationCount())
        return true;
    // Marine locations have a range of their own and count only from kConfigVersionNew on; in an
    // older configuration the same index is dangling. The end is exclusive: a base of 5000 with 3
    // entries covers 5000 to 5002.
    return input.configVersion >= kConfigVersionNew && index >= catalog->MarineBase() &&
           index < catalog->MarineBase() + catalog->MarineCount();
}
// Adds to the locations count only, so the caller can fill the other counts of the same Dangling
// before or after.
void CountLocations(const CheckInput& input, const CheckData& data,
                    const std::vector<std::uint16_t>& words, Dangling& dangling) {
    for (const auto word : words)
        if (!LocationExists(input, data, word))
            ++dangling.locations;
}

// The controls of a filter's or header's event, originator and location lists.
struct ListControls {
    int events;
    int originators;
    int locations;
};

// One finding for a filter or header (`what`) that names entries the file no longer holds,
// pointing at the first list that has one.
void AddDangling(std::vector<Finding>& out, const CheckRule& rule, const Dangling& d,
                 const char* what, const std::string& name, const char* page,
                 const ListControls& controls) {
    if (!d.Any())
        return;
    // All missing entries of one record go into a single finding, but it can point at one control
    // only. With 1 missing originator and 3 missing locations the text names both and the control
    // is the originator list.
    Add(out, rule,
        Format("%s %s names %s that no longer exist", what, Quoted(name).c_str(),
               d.Text().c_str()),
        name, page,
        d.events > 0        ? controls.events
        : d.originators > 0 ? controls.originators
                            : controls.locations);
}

void CheckReferences(const CheckInput& input, const CheckRule& rule, std::vector<Finding>& out) {
    // Filters, headers and the Local Area share this rule but sit on different pages, so each call
    // passes its own page and controls instead of the defaults from the table.
    const CheckData& data = Data(input);
    for (const auto& filter : data.filters) {
        Dangling d;
        for (const auto event : filter.events)
            d.events += EventExists(data, event) ? 0 : 1;
        for (const auto originator : filter.originators)
            d.originators += OriginatorExists(originator) ? 0 : 1;
        CountLocations(input, data, filter.locations, d);
        AddDangling(out, rule, d, "filter", filter.name, kFilterPage,
                    {filterids::kEvents, filterids::kOriginators, filterids::kLocations});
    }
    for (const auto& header : data.headers) {
        Dangling d;
        // A header holds one event and one originator, not lists, so these two counts are 0 or 1.
        d.events += EventExists(data, static_cast<unsigned>(header.event)) ? 0 : 1;
        d.originators += OriginatorExists(static_cast<unsigned>(header.originator)) ? 0 : 1;
        CountLocations(input, data, header.locations, d);
        AddDangling(out, rule, d, "header", header.name, kHeaderPage,
                    {headerids::kEvent, headerids::kOriginator, headerids::kLocations});
    }
    if (data.localArea) {
        Dangling d;
        CountLocations(input, data, data.localArea->locations, d);
        // Written out here instead of through AddDangling because the Local Area has no name to
        // quote and only a location list.
        if (d.Any())
            Add(out, rule, Format("the Local Area names %s that no longer exist", d.Text().c_str()),
                {}, kLocalAreaPage, localareaids::kLocations);
    }
}

void CheckLocalAreaUsers(const CheckInput& input, const CheckRule& rule,
                         std::vector<Finding>& out) {
    const CheckData& data = Data(input);
    // With at least one location in the Local Area every use of it is in order, so the whole rule
    // is done.
    if (!LocalAreaEmpty(data))
        return;
    for (const auto& filter : data.filters) {
        // An RMT filter that leans on the empty Local Area has a rule of its own.
        if (CoversEvent(filter, kEventRmt) && RelaysWithinHour(filter) &&
            OnlyLocalArea(filter.locations))
            continue;
        if (NamesLocalArea(filter.locations))
            Add(out, rule,
                Format("filter %s names the Local Area, which is empty",
                       Quoted(filter.name).c_str()),
                filter.name);
    }
    // Headers have no exception for RMT: any mention of the empty Local Area is reported.
    for (const auto& header : data.headers)
        if (NamesLocalArea(header.locations))
            Add(out, rule,
                Format("header %s names the Local Area, which is empty",
                       Quoted(header.name).c_str()),
                header.name);
}

// Takes its arguments by value because it sorts them; the decoded lists must keep their order.
// Sorting has to come first, since unique removes only neighbouring duplicates. {3, 1, 3} and {1,
// 3} are equal, as are two empty lists.
bool SameSet(std::vector<std::uint16_t> a, std::vector<std::uint16_t> b) {
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    a.erase(std::unique(a.begin(), a.end()), a.end());
    b.erase(std::unique(b.begin(), b.end()), b.end());
    return a == b;
}
// Turns the byte lists of events and originators into the type SameSet takes, so one comparison
// serves all three lists.
std::vector<std::uint16_t> Widened(const std::vector<std::uint8_t>& list) {
    return {list.begin(), list.end()};
}

void CheckShadowed(const CheckInput& input, const CheckRule& rule, std::vector<Finding>& out) {
    const auto& filters = Data(input).filters;
    // Visits each unordered pair once. If A and B relay automatically and C is timed, all with
    // equal lists, there are two findings, A with C and B with C; A with B is skipped because the
    // actions agree. The later filter becomes the record.
    for (std::size_t i = 0; i < filters.size(); ++i)
        for (std::size_t j = i + 1; j < filters.size(); ++j) {
            const auto& a = filters[i];
            const auto& b = filters[j];
            if (a.action == b.action || !SameSet(Widened(a.originators), Widened(b.originators)) ||
                !SameSet(Widened(a.events), Widened(b.events)) ||
                !SameSet(a.locations, b.locations))
                continue;
            Add(out, rule,
                Format("filters %s (%s) and %s (%s) take the same alerts but act differently",
                       Quoted(a.name).c_str(), ActionText(a.action).c_str(), Quoted(b.name).c_str(),
                       ActionText(b.action).c_str()),
                b.name);
        }
}

void CheckHeaderKeys(const CheckInput& input, const CheckRule& rule, std::vector<Finding>& out) {
    const auto& headers = Data(input).headers;
    for (std::size_t i = 0; i < headers.size(); ++i) {
        const std::string& key = headers[i].key;
        // Headers without a key don't compete for one; a single space also stands for no key.
        // Without this skip, two such headers would be reported as sharing it.
        if (key.empty() || key == " ")
            continue;
        // Looks back only, and stops at the first match, so each later header is reported once.
        // Three headers with one key give two findings, both naming the first header as the
        // partner.
        for (std::size_t j = 0; j < i; ++j)
            if (headers[j].key == key) {
                Add(out, rule,
                    Format("headers %s and %s both start with the key %s",
                           Quoted(headers[j].name).c_str(), Quoted(headers[i].name).c_str(),
                           key.c_str()),
                    headers[i].name);
                break;
            }
    }
}

void CheckUtcOffset(const CheckInput& input, const CheckRule& rule, std::vector<Finding>& out) {
    // The sign runs opposite to the usual notation: hours behind UTC are positive, so Eastern
    // standard time is 5 and Guam is -10.
    const int offset = Data(input).members.mConfig.mUtcOffset;
    if (std::find(kUsUtcOffsets.begin(), kUsUtcOffsets.end(), offset) == kUsUtcOffsets.end())
        Add(out, rule, Format("the UTC offset %d matches no United States time zone", offset));
}

void CheckRelayValues(const CheckInput& input, const CheckRule& rule, std::vector<Finding>& out) {
    const auto& relays = Data(input).members.mRelay.mRelay;
    for (std::size_t j = 0; j < kRelayCount; ++j) {
        // Null for a function number that isn't known; such a relay is skipped, and so is one
        // whose function uses no value, where a 0 means nothing.
        const RelayFunction* function = FindRelayFunction(relays[j].mFunction);
        if (function != nullptr && function->usesValue && relays[j].mValue == 0)
            Add(out, rule,
                Format("relay %s is set to \"%s\" with a value of 0", kRelayNames[j],
                       function->pageName),
                {}, nullptr, kRelayControlIds[j].value);
    }
}

// ---- The table ----

constexpr const char* kUnitRules = "The unit's own rules (no Part 11 section)";

// Entries are filled by position: id, severity, place of the setting, title, explanation, source,
// default page, default control, check function. The order of the entries is the order of the
// findings. FindCheckRule returns the first match, so an id must be unique to be found. The table
// stands below the checks because it takes their addresses.
const CheckRule kRules[] = {
    {"EAN-RELAY", CheckSeverity::Error, "filter.events",
     "No filter relays the Emergency Action Notification automatically",
     "A national activation must reach the audience at once. One incoming filter should take "
     "EAN from every originator that sends it (\"All Originators\", or both Primary Entry "
     "Point and Emergency Action Network) and from \"All Locations\", with the action "
     "Automatic Relay. The shipped REQUIRED EAN filter does this.",
     "47 CFR 11.54 (EAS operation during a national level emergency)", kFilterPage,
     filterids::kEvents, CheckEan},
    {"NPT-RELAY", CheckSeverity::Error, "filter.events",
     "No filter relays the National Periodic Test automatically",
     "National tests are sent as NPT and are relayed as an EAN would be: one incoming filter "
     "should take NPT from every originator and location with the action Automatic Relay. "
     "Add NPT to the REQUIRED EAN filter, or add a filter of its own.",
     "47 CFR 11.61(a)(3) (national tests)", kFilterPage, filterids::kEvents, CheckNpt},
    {"NATIONAL-PRIORITY", CheckSeverity::Warning, "filter.priority",
     "A filter has a higher priority than the national filter",
     "The filter that relays EAN and NPT should have the highest priority, so that no other "
     "alert holds a national activation back. Lower the named filter's priority, or raise "
     "the national filter's to 63.",
     "47 CFR 11.54 (EAS operation during a national level emergency)", kFilterPage,
     filterids::kPriority, CheckNationalPriority},
    {"RMT-RELAY", CheckSeverity::Error, "filter.action",
     "No filter relays the Required Monthly Test within 60 minutes",
     "A Required Monthly Test received must be sent on within 60 minutes. One incoming filter "
     "should take RMT with the action Automatic Relay, or Timed Relay with a hold time of "
     "60 minutes or less.",
     "47 CFR 11.61(a)(1) (Required Monthly Tests)", kFilterPage, filterids::kAction, CheckRmtRelay},
    {"RMT-AREA", CheckSeverity::Error, "local-area",
     "The RMT filter relays only for an empty Local Area",
     "A filter that names only \"Local Area\" relays nothing while the Local Area list is "
     "empty, so no monthly test would be relayed. Add the station's counties on the Local "
     "Area page, or give the RMT filter explicit locations.",
     "47 CFR 11.61(a)(1) (Required Monthly Tests)", kLocalAreaPage, localareaids::kLocations,
     CheckRmtArea},
    {"RWT-OFF", CheckSeverity::Error, "rwt.mode",
     "Required Weekly Test is Off while the unit runs unattended",
     "Stations must send a Required Weekly Test at random days and times. With Timed Weekly "
     "Off and the unit in Auto or Timed mode nobody sends it. Choose Random on the RWT page.",
     "47 CFR 11.61(a)(2) (Required Weekly Tests)", kRwtPage, rwt_id::kRandom, CheckRwtOff},
    {"RWT-MANUAL", CheckSeverity::Note, "rwt.mode", "Required Weekly Test is left to the operator",
     "Timed Weekly is Off and the unit runs in Manual mode: each week's test must be sent by "
     "hand, at random days and times. Choose Random on the RWT page to let the unit do it.",
     "47 CFR 11.61(a)(2) (Required Weekly Tests)", kRwtPage, rwt_id::kRandom, CheckRwtManual},
    {"RWT-FIXED", CheckSeverity::Warning, "rwt.mode",
     "Required Weekly Test is sent at a fixed time",
     "Weekly tests are to be sent at random days and times; a fixed day and time repeats "
     "every week. Choose Random on the RWT page.",
     "47 CFR 11.61(a)(2) (Required Weekly Tests)", kRwtPage, rwt_id::kRandom, CheckRwtFixed},
    {"RWT-NO-TIMES", CheckSeverity::Error, "rwt.times", "Random weekly test without random times",
     "Timed Weekly is Random but the file has no random weekly times record; the unit then "
     "switches Timed Weekly off. Press Randomize on the RWT page (or import a .rwt file).",
     kUnitRules, kRwtPage, rwt_id::kRandomize, CheckRwtNoTimes},
    {"RWT-WEEK-GAP", CheckSeverity::Error, "rwt.times",
     "A random weekly time leaves its week without a test",
     "Each of the 52 random times is a minute of its week; a time past the end of the week "
     "falls into the next one and leaves its own week without a test. Edit the time, or "
     "press Randomize on the RWT page.",
     "47 CFR 11.61(a)(2) (Required Weekly Tests)", kRwtPage, rwt_id::kTimes, CheckRwtWeekGap},
    {"MONITOR-SOURCES", CheckSeverity::Warning, "monitor.scan",
     "Fewer than two monitoring sources are scanned",
     "Stations monitor at least two EAS sources; which ones the State EAS Plan assigns, so "
     "this is a warning: check the plan for this station. Tick the inputs of the assigned "
     "sources on the Monitor page.",
     "47 CFR 11.52(d) (monitoring two EAS sources, as the State EAS Plan assigns)", kMonitorPage,
     monitor_id::kScanInput[0], CheckMonitoring},
    {"ADMIN-PASSWORD", CheckSeverity::Warning, "config.admin-password",
     "No admin password protects the unit's settings",
     "Without an admin password anyone at the unit's front panel can change its filters and "
     "tests. Part 11 names no password; it asks that the equipment stay ready to work, and a "
     "password keeps settings from changing by accident. Set one (digits 1 to 4) on the "
     "Config page.",
     "Good practice; see 47 CFR 11.35 (equipment operational readiness)", kConfigPage,
     config_id::kAdminPassword, CheckAdminPassword},
    {"CALL-SIGN", CheckSeverity::Error, "config.call-sign", "The call sign is not set",
     "The unit puts the call sign into the identification field of every header it sends or "
     "relays. An empty call sign, or the shipped NOCALL, identifies nobody. Enter the "
     "station's call sign on the Config page.",
     "47 CFR 11.31 (EAS protocol: the identification field of the header)", kConfigPage,
     config_id::kCallSign, CheckCallSign},
    {"DEVICE-CONFLICT", CheckSeverity::Error, "devices.type",
     "Device types the unit cannot run together",
     "OVRIN PRO and MODEM exclude each other and themselves; RDS, QUENTARO (DOS), Encoder and "
     "PK90 may be on one port only. Change the type of one of the ports on the Device page.",
     kUnitRules, kDevicePage, 0, CheckDevices},
    {"DANGLING-REFERENCE", CheckSeverity::Error, "list.references",
     "A list names an event, originator or location that no longer exists",
     "A filter, header or the Local Area holds a number that names no built-in or "
     "user-defined event, originator or location (a file edited elsewhere, or a record "
     "damaged). Remove the entry and add the one meant.",
     kUnitRules, kFilterPage, filterids::kEvents, CheckReferences},
    {"LOCAL-AREA-EMPTY", CheckSeverity::Warning, "local-area",
     "A filter or header names the Local Area, which is empty",
     "\"Local Area\" stands for the locations on the Local Area page; while that list is "
     "empty, a filter naming it takes nothing from there and a header sends no location "
     "for it. Fill the Local Area page.",
     kUnitRules, kLocalAreaPage, localareaids::kLocations, CheckLocalAreaUsers},
    {"FILTER-SHADOW", CheckSeverity::Warning, "filter.action",
     "Two filters take the same alerts with different actions",
     "Filters with the same originators, events and locations match the same alerts; the "
     "unit acts on one of them and the other never applies. Delete one, or make their lists "
     "differ.",
     kUnitRules, kFilterPage, filterids::kAction, CheckShadowed},
    {"HEADER-KEY", CheckSeverity::Error, "header.key", "Two headers share a key",
     "The hand-held key starts one outgoing header; two headers with the same key leave it "
     "open which one goes out. Give one of them another key.",
     kUnitRules, kHeaderPage, headerids::kKey, CheckHeaderKeys},
    {"UTC-OFFSET", CheckSeverity::Warning, "config.utc-offset",
     "The UTC offset matches no United States time zone",
     "The unit's clock, its timed mode and the weekly test times follow the UTC offset "
     "(hours behind UTC: 5 Eastern, 6 Central, 7 Mountain, 8 Pacific, 9 Alaska, 10 Hawaii, "
     "4 Atlantic, 11 Samoa, -10 Guam). Enter the station's offset on the Config page.",
     kUnitRules, kConfigPage, config_id::kUtcOffset, CheckUtcOffset},
    {"RELAY-VALUE", CheckSeverity::Warning, "relay.value",
     "A relay function that needs a value has 0",
     "PTT Pre, Delay Pre CGEN, Delay Post CGEN, End Pulse Pre and End Pulse Post work with a "
     "value (0 to 60); with 0 the relay does nothing useful. Enter the value on the Relay "
     "page.",
     kUnitRules, kRelayPage, kRelayControlIds[0].value, CheckRelayValues},
};

// Takes the image as non-const, which is why CheckSettings passes a copy. The vectors keep the
// order in which records are visited, and the rules that name the first of several depend on it;
// the two sets drop repeated numbers.
CheckData Decode(SettingsImage& image, std::uint8_t configVersion) {
    CheckData data;
    ImageToPages(image, configVersion, data.members);
    ForEachDecoded<FilterRecord>(image, [&](const FilterRecord& r) { data.filters.push_back(r); });
    ForEachDecoded<HeaderRecord>(image, [&](const HeaderRecord& r) { data.headers.push_back(r); });
    ForEachDecoded<NewEventRecord>(
        image, [&](const NewEventRecord& r) { data.newEvents.insert(r.number); });
    ForEachDecoded<NewLocationRecord>(
        image, [&](const NewLocationRecord& r) { data.newLocations.insert(r.number); });
    data.localArea = ReadLocalArea(image);
    return data;
}

void AppendJsonString(std::string& out, const std::string& text) {
    out += '"';
    // The loop variable must be unsigned: as a signed char, a byte of 0x80 or more would be
    // negative, pass for a control character and print with extra digits.
    for (const unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c >= 0x7F) {
            out += Format("\\u%04x", c);
        } else {
            out += static_cast<char>(c);
        }
    }
    out += '"';
}

} // namespace

const char* CheckSeverityName(CheckSeverity severity) {
    switch (severity) {
    case CheckSeverity::Error:
        return "error";
    case CheckSeverity::Warning:
        return "warning";
    case CheckSeverity::Note:
        return "note";
    }
    // Reached only by a value outside the three named ones; without it the function would end
    // without a return value.
    return "note";
}

// The span refers to the static table, so callers may keep it and the addresses of its entries.
std::span<const CheckRule> CheckRules() {
    return kRules;
}

// The id must match exactly, including case. An unknown id gives null, which the caller has to
// test.
const CheckRule* FindCheckRule(const std::string& id) {
    for (const auto& rule : kRules)
        if (id == rule.id)
            return &rule;
    return nullptr;
}

std::vector<Finding> CheckSettings(const SettingsImage& image, std::uint8_t configVersion,
                                   const LocationCatalog* catalog) {
    // The caller's image stays untouched. The input is built from the copy after decoding, so
    // checks that read the image directly see the same one the decoded data came from. Both locals
    // must outlive the loop, because the input refers to the data instead of owning it.
    SettingsImage copy = image;
    const CheckData data = Decode(copy, configVersion);
    const CheckInput input{copy, configVersion, catalog, data};
    std::vector<Finding> findings;
    for (const auto& rule : kRules)
        rule.check(input, rule, findings);
    return findings;
}

// Notes alone don't count, so a unit whose only finding is RWT-MANUAL gives false, as does an
// empty list.
bool NeedsAttention(const std::vector<Finding>& findings) {
    return std::any_of(findings.begin(), findings.end(),
                       [](const Finding& f) { return f.rule->severity != CheckSeverity::Note; });
}

std::string FindingLine(const Finding& finding) {
    // Severity, rule id and place come from the rule, only the message from the finding itself.
    // The record name isn't added, so a message must name its record where that matters.
    return Format("%s %s %s: %s", CheckSeverityName(finding.rule->severity), finding.rule->id,
                  finding.rule->where, finding.message.c_str());
}

std::string FindingsJson(const std::vector<Finding>& findings) {
    std::string out = "[";
    for (std::size_t i = 0; i < findings.size(); ++i) {
        const Finding& f = findings[i];
        // The separator goes before each object but the first, so no comma trails after the last
        // one.
        out += i == 0 ? "\n  {" : ",\n  {";
        // Values are escaped but names are not, so names must be plain literals. The flag for the
        // last field leaves out the comma, which JSON doesn't allow before the closing brace.
        const auto field = [&out](const char* name, const std::string& value, bool last = false) {
            out += Format("\"%s\": ", name);
            AppendJsonString(out, value);
            if (!last)
                out += ", ";
        };
        field("severity", CheckSeverityName(f.rule->severity));
        field("id", f.rule->id);
        field("where", f.rule->where);
        field("message", f.message);
        field("record", f.record);
        field("page", f.page);
        // Written without the helper because the control is a number and must stand without
        // quotes.
        out += Format("\"control\": %d, ", f.control);
        field("source", f.rule->source, true);
        out += "}";
    }
    // With no findings the result is "[]" and a newline, still a valid array.
    out += findings.empty() ? "]\n" : "\n]\n";
    return out;
}

} // namespace quentaro
