// Context help: which help context a control's help request shows.
//
// The map pairs every control id from 1000 to 1524 (except 1316, 1352 and 1509 to 1519)
// with a help context: its own id, except static labels, which point at the control they
// label. Its first pair is the dynamic entry, set at run time for help on the tab strip
// (5000 + the tab's index, 4999 for a place with no tab) and by the Name dialog (6000 to
// 6003). Popup texts are kept per context in the popup help file.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace quentaro {

inline constexpr int kTabHelpBase = 5000;
inline constexpr int kNameDialogHelpBase = 6000;
// The Outgoing Header page's "Key" field and its label open a help topic, not a popup.
inline constexpr int kHeaderKeyField = 1017;
inline constexpr int kHeaderKeyLabel = 1494;
inline constexpr const char* kHeaderKeyTopic = "Outgoing_Header_RC.htm";

class HelpIdMap {
public:
    HelpIdMap();

    // The 513 pairs, the dynamic entry first.
    const std::vector<std::pair<int, int>>& Pairs() const { return mPairs; }
    // The context the map gives for the control (the first pair that names it), -1 for none.
    int ContextOf(int controlId) const;
    void SetDynamicEntry(int controlId, int context) { mPairs[0] = {controlId, context}; }

private:
    std::vector<std::pair<int, int>> mPairs;
};

// What a help request on a control shows.
struct ContextHelpAnswer {
    enum class Kind { None, Popup, Topic };
    Kind kind = Kind::None;
    int context = -1;  // Popup
    std::string topic; // Topic: a file of the help
};

// Answers a help request for a control. For the tab strip (controlId kTabControlId) the
// dynamic entry is first set to 5000 + tabIndex (tabIndex -1 for no tab).
ContextHelpAnswer ResolveContextHelp(HelpIdMap& map, int controlId, int tabIndex = -1);

// Popup texts by context, read from the popup help file: each text starts with a line
// ".topic N" and runs to the next such line; blank lines around it are dropped.
std::map<int, std::string> ParsePopupTexts(const std::string& fileContent);

// The text shown for a context with no popup text of its own.
inline constexpr const char* kNoPopupText = "No help topic is associated with this item.";

} // namespace quentaro
