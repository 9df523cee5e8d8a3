// A list page shown again shows what the records behind it hold now. The pages keep a list
// that already holds the same entries instead of filling it again; these cases change the
// records behind the Outgoing Header page (as Open, Import or a fetch do, which reload the
// list pages) so that every list keeps its length and its values and only a name differs.
#include "ListPageTestSupport.h"
#include "model/ListRecords.h"
#include "model/PageMembers.h"
#include "model/RecordStore.h"
#include "pages/HeaderTab.h"
#include "ui/ControlIds.h"

#include <QComboBox>
#include <QtTest>

using namespace quentaro;
using namespace quentaro::test;

class ListPageRefreshTest : public ShippedListTabTest<CHeaderTab> {
    Q_OBJECT
private slots:
    void RenamedRecordsShowWhenThePageIsShownAgain_data();
    void RenamedRecordsShowWhenThePageIsShownAgain();

private:
    void Begin() override;
    void Start();
    QStringList Texts(int listId) const;
    // Give the first header (new event) a name of the same length that differs in one
    // character; return the new name as the page lists it.
    QString RenameFirstHeader();
    QString RenameFirstNewEvent();

    ConfigPageMembers mConfig;
};

void ListPageRefreshTest::Begin() {
    ShippedListTabTest::Begin();
    mConfig = {};
}

void ListPageRefreshTest::Start() {
    Show([this] {
        return std::make_unique<CHeaderTab>(&mConfig, nullptr, &mDocument.CurrentImage(),
                                            mCatalog.get());
    });
}

QStringList ListPageRefreshTest::Texts(int listId) const {
    auto* list = Control<QComboBox>(listId);
    QStringList texts;
    for (int i = 0; list != nullptr && i < list->count(); ++i)
        texts << list->itemText(i);
    return texts;
}

namespace {

char OtherLetter(char c) {
    return c == 'Q' ? 'X' : 'Q';
}

// The first record with `tag`, or an empty vector.
std::vector<std::uint8_t> FirstRecord(SettingsImage& image, std::uint8_t tag, std::uint16_t& at) {
    RecordStore store(image);
    std::uint8_t buffer[256] = {};
    at = store.FindRecord(0, tag);
    if (at == kNoRecord)
        return {};
    const std::size_t n = store.ReadRecord(buffer, at, sizeof buffer);
    return {buffer, buffer + n};
}

} // namespace

QString ListPageRefreshTest::RenameFirstHeader() {
    std::uint16_t at = 0;
    std::vector<std::uint8_t> record = FirstRecord(mDocument.CurrentImage(), kTagHeader, at);
    HeaderRecord header;
    if (record.empty() || !DecodeHeader(record, header) || header.name.empty())
        return {};
    header.name[0] = OtherLetter(header.name[0]);
    const HeaderBytes bytes = EncodeHeader(header);
    if (bytes[1] != record[1] ||
        RecordStore(mDocument.CurrentImage()).RewriteRecord(bytes.data(), at) != 0)
        return {};
    return QString::fromLatin1(header.name.c_str()).trimmed();
}

QString ListPageRefreshTest::RenameFirstNewEvent() {
    std::uint16_t at = 0;
    std::vector<std::uint8_t> record = FirstRecord(mDocument.CurrentImage(), kTagEvent, at);
    NewEventRecord event;
    if (record.empty() || !DecodeNewEvent(record, event) || event.english.empty())
        return {};
    // The list shows the text without its first word: the word after it is renamed.
    const std::size_t space = event.english.find(' ');
    if (space == std::string::npos || space + 1 >= event.english.size())
        return {};
    event.english[space + 1] = OtherLetter(event.english[space + 1]);
    const NewEventBytes bytes = EncodeNewEvent(event);
    if (bytes[1] != record[1] ||
        RecordStore(mDocument.CurrentImage()).RewriteRecord(bytes.data(), at) != 0)
        return {};
    return QString::fromLatin1(event.english.substr(space + 1).c_str());
}

void ListPageRefreshTest::RenamedRecordsShowWhenThePageIsShownAgain_data() {
    QTest::addColumn<bool>("header"); // else a new event (the page's event list)
    QTest::addColumn<int>("listId");
    QTest::newRow("header list") << true << int(headerids::kHeaderList);
    QTest::newRow("event list") << false << int(headerids::kEvent);
}

void ListPageRefreshTest::RenamedRecordsShowWhenThePageIsShownAgain() {
    QFETCH(bool, header);
    QFETCH(int, listId);
    Start();
    // The shipped file holds no header and no new event: one of each for the page to list.
    HeaderRecord stored;
    stored.name = "WEEKLY";
    QCOMPARE(RecordStore(mDocument.CurrentImage()).AddRecord(EncodeHeader(stored).data()), 0);
    NewEventRecord event;
    event.code = "ZZA";
    event.english = "Test Lake Alert"; // listed without its first word
    QCOMPARE(AddNewEvent(mDocument.CurrentImage(), event), ListAddResult::Stored);
    mPage->ReloadList();
    // Leave the page and come back: the lists are shown again unchanged.
    QVERIFY(mPage->OnKillActive());
    mPage->OnSetActive();
    const QStringList before = Texts(listId);
    QVERIFY(!before.isEmpty());

    const QString renamed = header ? RenameFirstHeader() : RenameFirstNewEvent();
    QVERIFY(!renamed.isEmpty());
    QVERIFY(!before.contains(renamed));
    // What the main window does when the image changed behind the page, then the visit.
    mPage->ReloadList();
    QVERIFY(mPage->OnKillActive());
    mPage->OnSetActive();

    const QStringList after = Texts(listId);
    QCOMPARE(after.size(), before.size());
    QVERIFY2(after.contains(renamed), qPrintable(after.join(QStringLiteral(" | "))));
    QCOMPARE(after.size() - 1, std::count_if(after.begin(), after.end(),
                                             [&](const QString& t) { return before.contains(t); }));
}

QTEST_MAIN(ListPageRefreshTest)
#include "ListPageRefreshTest.moc"
