/*
 * Lays out the filter page and carries values between its widgets and a FilterEditor. Build makes
 * the controls and connects the Add and Remove buttons. FormFromControls copies the name and
 * settings into the editor's form, and ShowEditor writes the editor's state back to the controls.
 * The originator, event and location lists are not part of that form: the buttons change them
 * through the editor's own methods, and ShowEditor fills them from the editor.
 */
#include "pages/FilterTab.h"

#include "ui/ControlIds.h"
#include "pages/NumberField.h"
#include "pages/PageGroupBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace quentaro {

namespace {

// Ids of the labels the help id map sends to their fields.
constexpr int kPriorityLabel = 1475;
constexpr int kAttentionLabel = 1476;
constexpr int kActionLabel = 1477;
constexpr int kHoldTimeLabel = 1478;
constexpr int kHighRelayLabel = 1479;

} // namespace

CFilterTab::CFilterTab(QWidget* parent, SettingsImage* image, LocationCatalog* catalog,
                       int helpContext)
    : CListTab(QString::fromLatin1(kFilterCaption), helpContext, image, catalog, parent) {
    setObjectName(QStringLiteral("filterPage"));
    SetControlId(this, filterids::kPage);
    // This makes widgets and connections only. The editor is reached through Filters() later, when
    // a button is clicked or a form is read or shown.
    Build();
}

std::unique_ptr<ListPageEditor> CFilterTab::CreateEditor(SettingsImage& image,
                                                         LocationCatalog& catalog) {
    return std::make_unique<FilterEditor>(image, catalog, *this);
}

void CFilterTab::Build() {
    using namespace filterids;
    auto* columns = new QHBoxLayout(this);

    // Left: the filter, its name and its settings.
    auto* left = new QVBoxLayout;
    columns->addLayout(left);
    left->addWidget(MakeSelectGroup({"Select Filter", "Add &New Filter", "De&lete This Filter",
                                     "&Save This Filter", kFilterList, kAddNew, kDelete, kSave},
                                    mFilterList));
    left->addWidget(MakeNameGroup("Filter Name", kName, mName));

    auto* settings = new CPageGroupBox(QStringLiteral("Settings"), this);
    auto* form = new QFormLayout(settings);
    mAction = new QComboBox(settings);
    SetControlId(mAction, kAction);
    // Each item carries its value as item data, and ShowEditor finds the entry by that value, so
    // the order of the items does not matter there.
    for (const ListItem& item : FilterEditor::ActionItems())
        mAction->addItem(Text(item.text), item.value);
    form->addRow(MakeLabel("Action:", mAction, kActionLabel, settings), mAction);
    // MakeNumber gives a field that wraps its line edit, which is why FormFromControls reads these
    // four through Edit() and the name directly.
    mPriority = MakeNumber(kPriority, kFilterPrioritySpin, settings);
    form->addRow(MakeLabel("Priority:", mPriority, kPriorityLabel, settings), mPriority);
    mAttention = MakeNumber(kAttention, kFilterAttentionSpin, settings);
    form->addRow(MakeLabel("Attn Duration:", mAttention, kAttentionLabel, settings), mAttention);
    mHoldTime = MakeNumber(kHoldTime, kFilterHoldTimeSpin, settings);
    form->addRow(MakeLabel("Hold Time", mHoldTime, kHoldTimeLabel, settings), mHoldTime);
    mHighRelay = MakeNumber(kHighRelay, kFilterHighRelaySpin, settings);
    form->addRow(MakeLabel("High Relay", mHighRelay, kHighRelayLabel, settings), mHighRelay);
    mNvLeadIn = new QCheckBox(QStringLiteral("NV lead in"), settings);
    SetControlId(mNvLeadIn, kNvLeadIn);
    form->addRow(mNvLeadIn);
    mCrawlOnly = new QCheckBox(QStringLiteral("Crawl Only"), settings);
    SetControlId(mCrawlOnly, kCrawlOnly);
    form->addRow(mCrawlOnly);
    left->addWidget(settings);
    left->addStretch(1);

    // Right: the three lists, each with Add and Remove.
    // Three Add and three Remove buttons in one window: each names its list, so that each
    // has an Alt+letter of its own.
    const auto listGroup = [this](const char* title, int listId, int addId, int removeId,
                                  const char* addText, const char* removeText,
                                  QListWidget*& list) {
        auto* group = new CPageGroupBox(QString::fromLatin1(title), this);
        auto* layout = new QVBoxLayout(group);
        // The list parameter is a reference to one of the page's pointers, so this assignment is
        // what sets mOriginators, mEvents or mLocations. Each has to be set before the code below
        // uses it.
        list = MakeEntryList(group, listId);
        layout->addWidget(list, 1);
        auto* buttons = new QHBoxLayout;
        auto* addEntry = MakeButton(addText, addId, group);
        auto* removeEntry = MakeButton(removeText, removeId, group);
        buttons->addWidget(addEntry);
        buttons->addWidget(removeEntry);
        buttons->addStretch(1);
        layout->addLayout(buttons);
        // The caller gets the group as first, the Add button as second.first and the Remove button
        // as second.second.
        return std::pair{group, std::pair{addEntry, removeEntry}};
    };
    auto* right = new QVBoxLayout;
    columns->addLayout(right, 1);
    const auto originators =
        listGroup("Originator(s)", kOriginators, kAddOriginator, kRemoveOriginator,
                  "Add &Originator", "&Remove Originator", mOriginators);
    const auto events = listGroup("Event(s)", kEvents, kAddEvent, kRemoveEvent, "Add &Event",
                                  "Remo&ve Event", mEvents);
    const auto locations =
        listGroup("Locations(s)", kLocations, kAddLocation, kRemoveLocation,
                  "Add Lo&cation", "Re&move Location", mLocations);
    // Room for the five originators a filter may hold.
    mOriginators->setFixedHeight(mOriginators->fontMetrics().lineSpacing() * 5 +
                                 2 * mOriginators->frameWidth() + 8);
    right->addWidget(originators.first);
    // The originator list has a fixed height, so the stretch factor on this row lets the events
    // and locations take up the spare height, in equal widths.
    auto* lower = new QHBoxLayout;
    lower->addWidget(events.first, 1);
    lower->addWidget(locations.first, 1);
    right->addLayout(lower, 1);

    // The user's actions on the lists.
    connect(originators.second.first, &QPushButton::clicked, this,
            [this] { AddTo(mOriginators, [this] { return Filters()->AddOriginator(); }); });
    // The page's list is handed to AddTo together with the editor call that adds to it, so the two
    // must name the same kind of entry.
    connect(events.second.first, &QPushButton::clicked, this,
            [this] { AddTo(mEvents, [this] { return Filters()->AddEvent(); }); });
    connect(locations.second.first, &QPushButton::clicked, this,
            [this] { AddTo(mLocations, [this] { return Filters()->AddLocation(); }); });
    // The selected row is read inside the action, at the time of the click, and not when the
    // connection is made. What the editor's Remove method returns fills the first part of the
    // PageResult, and the second part is 0.
    connect(originators.second.second, &QPushButton::clicked, this, [this] {
        Act([this] { return PageResult{Filters()->RemoveOriginator(SelectedRow(mOriginators)), 0}; });
    });
    connect(events.second.second, &QPushButton::clicked, this, [this] {
        Act([this] { return PageResult{Filters()->RemoveEvent(SelectedRow(mEvents)), 0}; });
    });
    connect(locations.second.second, &QPushButton::clicked, this, [this] {
        Act([this] { return PageResult{Filters()->RemoveLocation(SelectedRow(mLocations)), 0}; });
    });
}

// Writes straight into the editor's form through a reference. The four numbers are passed on as
// the text typed, with no conversion or range check here, so an empty or too large entry reaches
// the editor as it stands.
void CFilterTab::FormFromControls() {
    FilterForm& form = Filters()->Form();
    form.name = Bytes(mName);
    form.action = ChoiceValue(mAction);
    form.priority = Bytes(mPriority->Edit());
    form.attentionDuration = Bytes(mAttention->Edit());
    form.holdTime = Bytes(mHoldTime->Edit());
    form.highRelay = Bytes(mHighRelay->Edit());
    form.nvLeadIn = mNvLeadIn->isChecked();
    form.crawlOnly = mCrawlOnly->isChecked();
}

// Refreshes the whole page from the editor: the filter list, the form, the three entry lists and
// last which controls can be used. The form is a reference into the editor and not a copy, so it
// must not change while the controls are being filled.
void CFilterTab::ShowEditor() {
    FilterEditor& editor = *Filters();
    const FilterForm& form = editor.Form();
    ShowItems(mFilterList);
    mName->setText(Text(form.name));
    {
        // Choosing the entry from code would otherwise send the same index signal as a choice by
        // the user. The blocker lasts for this block only. If no entry has the form's action,
        // findData gives -1 and the box shows no selection.
        const QSignalBlocker quiet(mAction);
        mAction->setCurrentIndex(mAction->findData(form.action));
    }
    mPriority->SetText(Text(form.priority));
    mAttention->SetText(Text(form.attentionDuration));
    mHoldTime->SetText(Text(form.holdTime));
    mHighRelay->SetText(Text(form.highRelay));
    mNvLeadIn->setChecked(form.nvLeadIn);
    mCrawlOnly->setChecked(form.crawlOnly);
    ShowEntries(mOriginators, editor.Originators());
    ShowEntries(mEvents, editor.Events());
    ShowEntries(mLocations, editor.Locations());
    // The filter list is switched separately from the settings controls, because the editor
    // answers for it with ItemListEnabled and the two answers can differ.
    EnableControls(filterids::kSettingsControls, editor.ControlsEnabled());
    mFilterList->setEnabled(editor.ItemListEnabled());
}

} // namespace quentaro
