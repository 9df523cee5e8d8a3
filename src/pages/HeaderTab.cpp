/*
 * Builds the page's controls once and then carries values between them and a HeaderEditor, which
 * holds the form and the lists. Data goes two ways: FormFromControls copies what the user entered
 * into the editor's form, and ShowEditor writes the editor's state back over the controls. Build
 * runs in the constructor, because both of these use the control pointers without a null check.
 * The location buttons reach the editor through Headers() at the moment of the click, so the
 * controls can be connected before an editor exists.
 */
#include "pages/HeaderTab.h"

#include "model/PageMembers.h"
#include "ui/ControlIds.h"
#include "refdata/EventCatalog.h"
#include "pages/FieldMark.h"
#include "pages/NumberField.h"
#include "ui/RecordText.h"
#include "pages/PageGroupBox.h"

#include <QCheckBox>
#include <algorithm>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace quentaro {

namespace {

// Ids of the labels the help id map sends to their fields.
constexpr int kAudioSourceLabel = 1493;
constexpr int kKeyLabel = 1494;

QGroupBox* Group(const char* title, QWidget* parent) {
    return new CPageGroupBox(QString::fromLatin1(title), parent);
}

} // namespace

CHeaderTab::CHeaderTab(ConfigPageMembers* config, QWidget* parent, SettingsImage* image,
                       LocationCatalog* catalog, int helpContext)
    : CListTab(QString::fromLatin1(kHeaderCaption), helpContext, image, catalog, parent),
      mConfig(config) {
    setObjectName(QStringLiteral("headerPage"));
    SetControlId(this, headerids::kPage);
    Build();
}

// The originator is read from the Config page's members at each call and not copied in the
// constructor, so a later change there is seen. The members must therefore outlive this page.
int CHeaderTab::ConfigOriginator() {
    return mConfig != nullptr ? mConfig->mOriginator : 0;
}

// Headers() casts the page's editor to HeaderEditor without checking, so this must not return
// another kind of editor. The page passes itself as the third argument, so the editor refers back
// to it and must not be used after the page is gone.
std::unique_ptr<ListPageEditor> CHeaderTab::CreateEditor(SettingsImage& image,
                                                         LocationCatalog& catalog) {
    return std::make_unique<HeaderEditor>(image, catalog, *this);
}

void CHeaderTab::Build() {
    using namespace headerids;
    auto* columns = new QHBoxLayout(this);

    // Left: the header and its name, originator and event.
    auto* left = new QVBoxLayout;
    columns->addLayout(left);
    left->addWidget(MakeSelectGroup({"Select Header", "Add &New Header", "De&lete This Header",
                                     "&Save This Header", kHeaderList, kAddNew, kDelete, kSave},
                                    mHeaderList));
    left->addWidget(MakeNameGroup("Header Name", kName, mName));
    auto* originatorGroup = Group("Originator", this);
    (new QVBoxLayout(originatorGroup))
        ->addWidget(mOriginator = MakeItemList(originatorGroup, kOriginator));
    left->addWidget(originatorGroup);
    auto* eventGroup = Group("Event", this);
    (new QVBoxLayout(eventGroup))->addWidget(mEvent = MakeItemList(eventGroup, kEvent));
    // Event names are long ("Required Weekly Test"): the box is as wide as the longest
    // built-in one from the start, and grows for a longer new event when it is filled.
    mEvent->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // The built-in names are in the box only to be measured. ShowEditor fills it later with the
    // editor's own event items.
    for (const ListItem& item : FillEventList(false, true, -1).items)
        mEvent->addItem(QString::fromLatin1(item.text.c_str()));
    // The width must be taken before clear(), while the names still count towards the size hint.
    // Kept as a minimum, it stays after the box is emptied.
    mEvent->setMinimumWidth(mEvent->sizeHint().width());
    mEvent->clear();
    left->addWidget(eventGroup);
    left->addStretch(1);

    // Middle: the locations.
    auto* locationGroup = Group("Locations(s)", this);
    auto* locationLayout = new QVBoxLayout(locationGroup);
    mLocations = MakeEntryList(locationGroup, kLocations);
    locationLayout->addWidget(mLocations, 1);
    auto* locationButtons = new QHBoxLayout;
    auto* addLocation = MakeButton("&Add", kAddLocation, locationGroup);
    auto* removeLocation = MakeButton("&Remove", kRemoveLocation, locationGroup);
    locationButtons->addWidget(addLocation);
    locationButtons->addWidget(removeLocation);
    locationButtons->addStretch(1);
    locationLayout->addLayout(locationButtons);
    // Stretch 1 gives this group the spare width of the page, while the columns on both sides have
    // no stretch of their own.
    columns->addWidget(locationGroup, 1);

    // Right: the settings.
    auto* settings = Group("Settings", this);
    auto* form = new QFormLayout(settings);
    mAttention = MakeNumber(kAttention, kHeaderAttentionSpin, settings);
    form->addRow(MakeLabel("Attn Duration:", mAttention, 0, settings), mAttention);
    mAudioSource = new QComboBox(settings);
    SetControlId(mAudioSource, kAudioSource);
    mAudioSource->setEditable(true);
    // Without NoInsert, pressing Enter would add the typed text to the list as a new entry. Here
    // the text stays in the edit field only, and FormFromControls works out which source it means.
    mAudioSource->setInsertPolicy(QComboBox::NoInsert);
    form->addRow(MakeLabel("Audio Source", mAudioSource, kAudioSourceLabel, settings),
                 mAudioSource);
    mHighRelay = MakeNumber(kHighRelay, kHeaderHighRelaySpin, settings);
    form->addRow(MakeLabel("High Relay", mHighRelay, 0, settings), mHighRelay);
    mKey = new QLineEdit(settings);
    SetControlId(mKey, kKey);
    mKey->setMaxLength(1);
    // The field is as wide as two capital Ms plus 16 pixels, although it takes a single character.
    mKey->setMaximumWidth(mKey->fontMetrics().horizontalAdvance(QStringLiteral("MM")) + 16);
    form->addRow(MakeLabel("Key", mKey, kKeyLabel, settings), mKey);
    // A key the remote does not have is marked while typing.
    connect(mKey, &QLineEdit::textChanged, mKey, [key = mKey](const QString& text) {
        // An empty field counts as valid, since a search for a character outside the set finds
        // none and returns npos. The check only marks the field: FormFromControls copies the key
        // into the form whether it is marked or not.
        const bool valid = text.toLatin1().toStdString().find_first_not_of(kHeaderKeyCharacters) ==
                           std::string::npos;
        MarkFieldRefusal(key, valid ? QString() : QString::fromLatin1(kBadKeyText));
    });
    mNvLeadIn = new QCheckBox(QStringLiteral("NV lead in"), settings);
    SetControlId(mNvLeadIn, kNvLeadIn);
    form->addRow(mNvLeadIn);
    mCrawlOnly = new QCheckBox(QStringLiteral("Crawl Only"), settings);
    SetControlId(mCrawlOnly, kCrawlOnly);
    form->addRow(mCrawlOnly);
    auto* right = new QVBoxLayout;
    right->addWidget(settings);
    right->addStretch(1);
    columns->addLayout(right);

    // The user's actions on the locations.
    connect(addLocation, &QPushButton::clicked, this,
            [this] { AddTo(mLocations, [this] { return Headers()->AddLocation(); }); });
    // RemoveLocation's answer is wrapped into a PageResult so that it can go through Act like the
    // other actions. The 0 stands where a control id for the focus would go, so no control is
    // named.
    connect(removeLocation, &QPushButton::clicked, this, [this] {
        Act([this] { return PageResult{Headers()->RemoveLocation(SelectedRow(mLocations)), 0}; });
    });
}

// The name, key, high relay and attention duration are copied as text, with no number conversion
// or range check here. The editor must exist, because Headers() is dereferenced at once.
void CHeaderTab::FormFromControls() {
    HeaderForm& form = Headers()->Form();
    form.name = Bytes(mName);
    form.key = Bytes(mKey);
    form.highRelay = Bytes(mHighRelay->Edit());
    form.attentionDuration = Bytes(mAttention->Edit());
    form.nvLeadIn = mNvLeadIn->isChecked();
    form.crawlOnly = mCrawlOnly->isChecked();
    // A text typed into the audio source field counts when it names an entry.
    const int index = mAudioSource->currentIndex();
    // While the user types, currentIndex() can still point at the entry picked earlier, so the
    // index alone is not enough. If entry 2 was picked and its text then overwritten, the index is
    // still 2 but the texts differ, and the typed text goes to AudioSourceForText. When both
    // agree, the entry's stored number is used directly.
    form.audioSource = index >= 0 && mAudioSource->itemText(index) == mAudioSource->currentText()
                           ? mAudioSource->itemData(index).toInt()
                           : HeaderEditor::AudioSourceForText(RecordBytes(mAudioSource->currentText()).bytes);
    form.originator = ChoiceValue(mOriginator);
    form.event = ChoiceValue(mEvent);
}

void CHeaderTab::ShowEditor() {
    HeaderEditor& editor = *Headers();
    const HeaderForm& form = editor.Form();
    ShowItems(mHeaderList);
    mName->setText(Text(form.name));
    // A changed text makes the field emit textChanged, so a key loaded from a record gets the same
    // check and mark as a typed one.
    mKey->setText(Text(form.key));
    mHighRelay->SetText(Text(form.highRelay));
    mAttention->SetText(Text(form.attentionDuration));
    mNvLeadIn->setChecked(form.nvLeadIn);
    mCrawlOnly->setChecked(form.crawlOnly);
    ShowChoices(mAudioSource, HeaderEditor::AudioSourceItems(), form.audioSource);
    ShowChoices(mOriginator, editor.OriginatorItems(), form.originator);
    ShowChoices(mEvent, editor.EventItems(), form.event);
    // The minimum can grow but not shrink: with a minimum of 180 and a hint of 220 it becomes 220,
    // and a later hint of 150 leaves it there. This keeps the column from jumping when shorter
    // event lists are shown.
    mEvent->setMinimumWidth(std::max(mEvent->minimumWidth(), mEvent->sizeHint().width()));
    ShowEntries(mLocations, editor.Locations());
    // This comes before the line that enables the header list, so that line has the last word
    // whatever the group of settings controls covers.
    EnableControls(headerids::kSettingsControls, editor.ControlsEnabled());
    // The list stays usable even when empty: it is where the headers are looked for.
    mHeaderList->setEnabled(true);
}

} // namespace quentaro
