/*
 * Ties each tab caption to a function that builds its page, and uses that table both to find a
 * page and to create one. CreatePage gathers what a page could need into a PageContext, calls the
 * row's factory with it and then gives the new page its host. The factories differ only in which
 * parts of the context they pass on: one member struct, several, or none. The pages work directly
 * on the structs inside PageMembers, so that object has to outlive them.
 */
#include "pages/PageRegistry.h"

#include "model/PageMembers.h"
#include "pages/CgenTab.h"
#include "pages/ConfigTab.h"
#include "pages/FilterTab.h"
#include "pages/HeaderTab.h"
#include "pages/DeviceTab.h"
#include "pages/InternalTab.h"
#include "pages/LevelTab.h"
#include "pages/MhzTab.h"
#include "pages/MonitorTab.h"
#include "pages/MSRPTab.h"
#include "pages/RWTTab.h"
#include "pages/RelayTab.h"
#include "pages/LocalAreaTab.h"
#include "pages/NewEventTab.h"
#include "pages/NewLocationTab.h"
#include "pages/PlaceholderTab.h"
#include "ui/HelpIdMap.h"

#include <array>

namespace quentaro {

namespace {

// The member pointer is a template argument, so each row gets a plain function of its own whose
// address fits PageFactory; a capturing lambda would not convert to that type.
template <class Page, auto Members> CSettingsPage* Make(const PageContext& c) {
    return new Page(c.members.*Members, c.parent);
}

// The list pages work on the current image; the header page reads the Config page's
// originator for a new header.
CSettingsPage* MakeFilterTab(const PageContext& c) {
    return new CFilterTab(c.parent, nullptr, nullptr, c.helpContext);
}
CSettingsPage* MakeHeaderTab(const PageContext& c) {
    return new CHeaderTab(&c.members.mConfig, c.parent, nullptr, nullptr, c.helpContext);
}
// The RWT page also reads the Config page's UTC offset and daylight-saving switch.
CSettingsPage* MakeRwt(const PageContext& c) {
    return new CRWTTab(c.members.mRwt, c.members.mConfig, c.parent);
}
// The list pages work on the open document's record store, not on members.
template <class Page> CSettingsPage* MakeListPage(const PageContext& c) {
    return new Page(c.parent);
}

// Row order is tab order and also sets the help context. "RWT" is row 8 and gets kTabHelpBase + 8,
// while CRWTTab passes 5008 to its base itself and CRelayTab, row 7, passes 5007; moving a row
// therefore means changing such numbers too.
constexpr std::array kEditorPages = {
    PageRegistration{"Config", &Make<CConfigTab, &PageMembers::mConfig>},
    PageRegistration{"CGEN", &Make<CCGENTab, &PageMembers::mCgen>},
    PageRegistration{"Device", &Make<CDeviceTab, &PageMembers::mDevice>},
    PageRegistration{"Levels", &Make<CLevelTab, &PageMembers::mLevels>},
    PageRegistration{"MHZ Sub Alert", &Make<CMHZTab, &PageMembers::mMhz>},
    PageRegistration{"Monitor", &Make<CMonitorTab, &PageMembers::mMonitor>},
    PageRegistration{"MSRP", &Make<CMSRPTab, &PageMembers::mMsrp>},
    PageRegistration{"Relay", &Make<CRelayTab, &PageMembers::mRelay>},
    PageRegistration{"RWT", &MakeRwt},
    PageRegistration{"Internal", &Make<CInternalTab, &PageMembers::mInternal>},
    PageRegistration{"Incoming Filter", &MakeFilterTab},
    PageRegistration{"Outgoing Header", &MakeHeaderTab},
    PageRegistration{"Local Area", &MakeListPage<CLocalAreaTab>},
    PageRegistration{"New Events", &MakeListPage<CNewEventTab>},
    PageRegistration{"New Locations", &MakeListPage<CNewLocationTab>},
};

} // namespace

std::span<const PageRegistration> EditorPages() {
    return kEditorPages;
}

// The match is exact, including case and blanks. Test the result for -1 before handing it to
// CreatePage.
int PageIndex(std::span<const PageRegistration> pages, std::string_view caption) {
    for (std::size_t i = 0; i < pages.size(); ++i)
        if (caption == pages[i].caption)
            return static_cast<int>(i);
    return -1;
}

CSettingsPage* CreatePage(std::span<const PageRegistration> pages, int index, PageMembers& members,
                          PageHost* host, QWidget* parent) {
    // The index must lie inside the table, because a span does not check it and -1 would turn into
    // a huge unsigned number.
    const PageRegistration& row = pages[static_cast<std::size_t>(index)];
    // The context exists only during this call, so a factory passes on its parts and never its
    // address.
    const PageContext context{members, host, parent, QString::fromLatin1(row.caption),
                              kTabHelpBase + index};
    CSettingsPage* page = row.create != nullptr
                              ? row.create(context)
                              : new CPlaceholderTab(context.caption, context.helpContext, parent);
    // The factories of this table do not pass on the host, so a page gets it here, after its
    // constructor has run.
    page->SetHost(host);
    return page;
}

} // namespace quentaro
