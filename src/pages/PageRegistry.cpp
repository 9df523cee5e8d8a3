#include "pages/PageRegistry.h"

#include "model/PageMembers.h"
#include "pages/ConfigTab.h"
#include "pages/LevelTab.h"
#include "pages/LocalAreaTab.h"
#include "pages/NewEventTab.h"
#include "pages/NewLocationTab.h"
#include "pages/PlaceholderTab.h"
#include "widgets/HelpIdMap.h"

#include <array>

namespace quentaro {

namespace {

template <class Page, auto Members> CSettingsPage* Make(const PageContext& c) {
    return new Page(c.members.*Members, c.parent);
}

// The list pages work on the open document's record store, not on members.
template <class Page> CSettingsPage* MakeListPage(const PageContext& c) {
    return new Page(c.parent);
}

constexpr std::array kEditorPages = {
    PageRegistration{"Config", &Make<CConfigTab, &PageMembers::mConfig>},
    PageRegistration{"CGEN", nullptr},
    PageRegistration{"Device", nullptr},
    PageRegistration{"Levels", &Make<CLevelTab, &PageMembers::mLevels>},
    PageRegistration{"MHZ Sub Alert", nullptr},
    PageRegistration{"Monitor", nullptr},
    PageRegistration{"MSRP", nullptr},
    PageRegistration{"Relay", nullptr},
    PageRegistration{"RWT", nullptr},
    PageRegistration{"Internal", nullptr},
    PageRegistration{"Incoming Filter", nullptr},
    PageRegistration{"Outgoing Header", nullptr},
    PageRegistration{"Local Area", &MakeListPage<CLocalAreaTab>},
    PageRegistration{"New Events", &MakeListPage<CNewEventTab>},
    PageRegistration{"New Locations", &MakeListPage<CNewLocationTab>},
};

} // namespace

std::span<const PageRegistration> EditorPages() {
    return kEditorPages;
}

int PageIndex(std::span<const PageRegistration> pages, std::string_view caption) {
    for (std::size_t i = 0; i < pages.size(); ++i)
        if (caption == pages[i].caption)
            return static_cast<int>(i);
    return -1;
}

CSettingsPage* CreatePage(std::span<const PageRegistration> pages, int index, PageMembers& members,
                          PageHost* host, QWidget* parent) {
    const PageRegistration& row = pages[static_cast<std::size_t>(index)];
    const PageContext context{members, host, parent, QString::fromLatin1(row.caption),
                              kTabHelpBase + index};
    CSettingsPage* page = row.create != nullptr
                              ? row.create(context)
                              : new CPlaceholderTab(context.caption, context.helpContext, parent);
    page->SetHost(host);
    return page;
}

} // namespace quentaro
