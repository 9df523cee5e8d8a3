/*
 * Builds the item lists of three selection dialogs, applies a preset and the user's choices, and
 * turns the final choice into a value with its text. For a location, the constructor fills the
 * state and subdivision lists, and a change of state refills the county list, so a county index
 * holds good only until the next refill. Accept then joins the chosen county's word with the
 * subdivision digit, or takes a wildcard word instead. The originator and event functions keep no
 * state: the caller hands the filled list back when the user confirms.
 */
#include "refdata/SelectionDialogs.h"

#include "model/ListValues.h"
#include "model/UserPrompt.h"

#include <algorithm>
#include <cctype>

namespace quentaro {

namespace {

// The sort is stable, so items with equal texts keep the order in which they were added.
void SortByText(std::vector<ListItem>& items) {
    std::stable_sort(items.begin(), items.end(), [](const ListItem& a, const ListItem& b) {
        return ListTextLess(a.text, b.text);
    });
}

std::optional<std::size_t> IndexOfValue(const std::vector<ListItem>& items, int value) {
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].value == value)
            return i;
    return std::nullopt;
}

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// The size test comes first because std::equal reads as many characters from b as a has.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace

LocationSelection::LocationSelection(LocationCatalog& catalog, std::int32_t presetCode,
                                     LocationWildcards wildcards)
    : mCatalog(catalog), mWildcards(wildcards) {
    for (const StateEntry& state : mCatalog.States())
        if (state.used)
            mStates.push_back({static_cast<int>(state.number), state.name});
    SortByText(mStates);
    for (std::size_t digit = 0; digit < kSubdivisionCount; ++digit)
        mSubdivisions.push_back({static_cast<int>(digit), kSubdivisionNames[digit]});
    SortByText(mSubdivisions);

    if (!mStates.empty()) {
        mState = 0;
        FillCounties();
    }
    // Zero is a position in the sorted list, not the digit: the item that sorts first is selected.
    mSubdivision = 0;

    if (presetCode == -1)
        return;
    // A preset of 348201 splits into county code 48201, state 48 and subdivision digit 3. The
    // first part that is not found in its list ends the preset, and what was selected up to then
    // stays.
    const std::int32_t county = presetCode % 100000;
    const auto state = IndexOfValue(mStates, county / 1000);
    if (!state)
        return;
    SelectState(*state);
    const auto countyItem =
        IndexOfValue(mCounties, static_cast<int>(mCatalog.CodeToLocationWord(county)));
    if (!countyItem)
        return;
    mCounty = countyItem;
    const auto digit = IndexOfValue(mSubdivisions, presetCode / 100000);
    if (digit)
        mSubdivision = digit;
}

void LocationSelection::FillCounties() {
    mCounties.clear();
    mCounty.reset();
    if (!mState)
        return;
    const std::int32_t state = mStates[*mState].value;
    mCounties.push_back(
        {static_cast<std::uint16_t>(mCatalog.CodeToLocationWord(state * 1000)), kAllOfStateText});
    const auto& codes = mCatalog.Codes();
    auto first = std::lower_bound(codes.begin(), codes.end(), state * 1000);
    // The search needs the codes in ascending order, with the state's own code, such as 48000,
    // directly ahead of its counties. Without that code the list keeps just the whole-state item
    // and no county is selected.
    if (first == codes.end() || *first != state * 1000) {
        ShowMessage(kAppName, kFipsDataInconsistentText, MsgIcon::None, MsgButtons::Ok);
        return;
    }
    for (auto it = first + 1; it != codes.end() && *it / 1000 == state; ++it) {
        const std::uint16_t word = mCatalog.CodeToLocationWord(*it);
        mCounties.push_back({word, mCatalog.LocationName(word)});
    }
    SortByText(mCounties);
    mCounty = 0;
}

void LocationSelection::SelectState(std::size_t index) {
    if (index >= mStates.size())
        return;
    mState = index;
    FillCounties();
    mSubdivision = 0;
}

void LocationSelection::SelectCounty(std::size_t index) {
    if (index < mCounties.size())
        mCounty = index;
}

void LocationSelection::SelectSubdivision(std::size_t index) {
    if (index < mSubdivisions.size())
        mSubdivision = index;
}

void LocationSelection::SetLocalArea(bool ticked) {
    if (!LocalAreaEnabled())
        return;
    mLocalArea = ticked;
    if (ticked)
        mAllLocations = false;
}

void LocationSelection::SetAllLocations(bool ticked) {
    if (!AllLocationsEnabled())
        return;
    mAllLocations = ticked;
    if (ticked)
        mLocalArea = false;
}

std::optional<LocationPick> LocationSelection::Accept() {
    std::uint16_t word = 0;
    if (mLocalArea) {
        word = kLocalAreaWord;
    } else if (mAllLocations) {
        word = kAllLocations;
    } else {
        if (!mCounty || mCounties[*mCounty].value == kNoLocationWord) {
            ShowMessage(kAppName, kNoCountyText, MsgIcon::Warning, MsgButtons::Ok);
            return std::nullopt;
        }
        const int digit = mSubdivision ? mSubdivisions[*mSubdivision].value : 0;
        // The digit goes in from bit 12 upwards: digit 3 adds 12288 (0x3000). Even 9 << 12, which
        // is 36864, fits into 16 bits as long as the county's word leaves the top four bits clear.
        word = static_cast<std::uint16_t>(mCounties[*mCounty].value + (digit << 12));
    }
    LocationPick pick;
    pick.word = word;
    pick.text = mCatalog.LocationName(word);
    pick.code = mCatalog.LocationWordToCode(word);
    return pick;
}

ListFill SelectOriginatorItems(int presetValue) {
    return SortedForDisplay(FillOriginatorList(false, true, presetValue));
}

ListFill SelectEventItems(SettingsImage& image, int presetValue) {
    return SortedForDisplay(FillEventList(image, false, true, presetValue));
}

ValuePick AcceptSelected(const ListFill& shown, std::optional<std::size_t> selected) {
    if (!selected || *selected >= shown.items.size())
        return {};
    return {shown.items[*selected].value, shown.items[*selected].text};
}

// The first matching item wins, and its text is returned as listed, not as typed.
ValuePick AcceptTyped(const ListFill& shown, std::string_view typed) {
    typed = TrimBlanks(typed);
    for (const ListItem& item : shown.items)
        if (SameIgnoringCase(TrimBlanks(item.text), typed))
            return {item.value, item.text};
    return {};
}

} // namespace quentaro
