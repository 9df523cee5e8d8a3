/*
 * Decides what a help request shows and reads the popup texts. The constructor fills a list of id
 * and context pairs, ResolveContextHelp turns an id into an answer through it, and the context
 * found is a key into the map that ParsePopupTexts returns.
 */
#include "ui/HelpIdMap.h"

#include "ui/ControlIds.h"

#include <string_view>

namespace quentaro {

namespace {

// Static labels and the controls they label.
constexpr std::pair<int, int> kLabels[] = {
    {1356, 1055}, {1357, 1002}, {1358, 1000}, {1359, 1005}, {1360, 1007}, {1361, 1009},
    {1362, 1020}, {1364, 1087}, {1365, 1047}, {1366, 1041}, {1367, 1038}, {1368, 1064},
    {1369, 1075}, {1371, 1286}, {1372, 1027}, {1373, 1128}, {1374, 1148}, {1377, 1095},
    {1380, 1010}, {1381, 1018}, {1382, 1030}, {1384, 1078}, {1385, 1086}, {1386, 1096},
    {1388, 1099}, {1389, 1104}, {1390, 1112}, {1392, 1121}, {1393, 1134}, {1394, 1143},
    {1396, 1145}, {1397, 1152}, {1398, 1161}, {1400, 1163}, {1401, 1168}, {1402, 1176},
    {1418, 1114}, {1421, 1276}, {1422, 1278}, {1423, 1033}, {1424, 1036}, {1438, 1188},
    {1440, 1193}, {1442, 1208}, {1444, 1224}, {1446, 1014}, {1447, 1083}, {1448, 1130},
    {1449, 1149}, {1450, 1167}, {1451, 1025}, {1452, 1295}, {1453, 1296}, {1457, 1013},
    {1458, 1024}, {1460, 1120}, {1461, 1226}, {1462, 1031}, {1466, 1287}, {1467, 1082},
    {1468, 1289}, {1469, 1129}, {1470, 1293}, {1475, 1084}, {1476, 1103}, {1477, 1028},
    {1478, 1131}, {1479, 1150}, {1493, 1119}, {1494, 1017}, {1503, 1349}, {1504, 1350},
    {1505, 1351},
};

bool Excluded(int id) {
    return id == 1316 || id == 1352 || (id >= 1509 && id <= 1519);
}

} // namespace

HelpIdMap::HelpIdMap() {
    mPairs.reserve(513);
    // SetDynamicEntry overwrites this first pair, so it has to stay at index 0. Until then its -1
    // matches no control id of the list.
    mPairs.emplace_back(-1, -1);
    for (int id = 1000; id <= 1524; ++id) {
        if (Excluded(id))
            continue;
        // A control keeps its own id as context, and a label takes that of its control: 1055 stays
        // 1055, and label 1356 becomes 1055 too.
        int context = id;
        for (const auto& [label, control] : kLabels)
            if (label == id)
                context = control;
        mPairs.emplace_back(id, context);
    }
}

int HelpIdMap::ContextOf(int controlId) const {
    // The search runs from the front, so the dynamic entry wins over a fixed pair with the same
    // id.
    for (const auto& [control, context] : mPairs)
        if (control == controlId)
            return context;
    return -1;
}

ContextHelpAnswer ResolveContextHelp(HelpIdMap& map, int controlId, int tabIndex) {
    // The entry stays in the map after the call. Index 2 gives 5002, and -1 gives 4999.
    if (controlId == kTabControlId)
        map.SetDynamicEntry(kTabControlId, kTabHelpBase + tabIndex);
    // Asked before the map, which has pairs for both ids and would answer with popup 1017.
    if (controlId == kHeaderKeyField || controlId == kHeaderKeyLabel)
        return {ContextHelpAnswer::Kind::Topic, -1, kHeaderKeyTopic};
    const int context = map.ContextOf(controlId);
    if (context < 0)
        return {};
    return {ContextHelpAnswer::Kind::Popup, context, {}};
}

std::map<int, std::string> ParsePopupTexts(const std::string& fileContent) {
    std::map<int, std::string> texts;
    // Split by hand: a string stream would set up the C++ locale machinery at start-up for
    // this one file.
    std::string_view rest(fileContent);
    std::string line;
    int current = -1;
    std::string body;
    // Stores the text collected so far under the current topic; a topic number seen twice keeps
    // the later text. Blank lines inside a text survive: "\nOne\n\nTwo\n\n" is stored as
    // "One\n\nTwo".
    const auto finish = [&] {
        if (current < 0)
            return;
        while (!body.empty() && (body.back() == '\n' || body.back() == ' '))
            body.pop_back();
        std::size_t start = 0;
        while (start < body.size() && body[start] == '\n')
            ++start;
        texts[current] = body.substr(start);
    };
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        line.assign(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.rfind(".topic", 0) == 0) {
            finish();
            body.clear();
            try {
                // Reads what follows the six characters of ".topic"; stoi skips the space. Without
                // a usable number, current becomes -1 and the lines up to the next topic are
                // dropped, as are those before the first one.
                current = std::stoi(line.substr(6));
            } catch (...) {
                current = -1;
            }
            continue;
        }
        if (current >= 0)
            body += line + '\n';
    }
    // No further topic line follows the last text, so it is stored here.
    finish();
    return texts;
}

} // namespace quentaro
