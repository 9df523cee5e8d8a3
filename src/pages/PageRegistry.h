// The pages of the main window, in tab order: one table of (caption, factory). Help on tab i
// gives context 5000 + i. Adding a page is one line in EditorPages() (PageRegistry.cpp);
// nothing else names a page by its index: code that needs one page finds it by caption.
#pragma once

#include <QString>
#include <span>
#include <string_view>

class QWidget;

namespace quentaro {

class CSettingsPage;
class PageHost;
struct PageMembers;

struct PageContext {
    PageMembers& members;
    PageHost* host;
    QWidget* parent;
    QString caption;
    int helpContext;
};

using PageFactory = CSettingsPage* (*)(const PageContext& context);

struct PageRegistration {
    const char* caption;
    PageFactory create; // nullptr: a page not built yet (a placeholder)
};

// The list pages that reload after a change of user-defined events or locations, in order.
inline constexpr const char* kListReloadOrder[] = {"Outgoing Header", "Incoming Filter",
                                                   "Local Area"};

// The editor's fifteen pages.
std::span<const PageRegistration> EditorPages();
// The index of the page with this caption, -1 when there is none.
int PageIndex(std::span<const PageRegistration> pages, std::string_view caption);
// Builds page `index` of the table (a placeholder for a row without a factory).
CSettingsPage* CreatePage(std::span<const PageRegistration> pages, int index,
                          PageMembers& members, PageHost* host, QWidget* parent);

} // namespace quentaro
