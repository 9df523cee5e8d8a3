// File > Export as Text... and Import from Text...: the pages as they stand go to a text
// file with the passwords masked, and a document read back changes the open document only:
// the file on disk stays as it was until Save, and a refused document changes nothing.
#include "GuiTestSupport.h"
#include "app/MainSheet.h"

#include <QFile>
#include <QtTest>

#include <fstream>

using namespace quentaro;
using namespace quentaro::test;

namespace {

// Drives the export and import commands through their menu actions and compares three things: the
// text file, the open document's members and the settings file on disk. The file dialogs are
// scripted, so each test queues its answer before it triggers the command. ReadText and WriteText
// handle whole files as bytes; a file that cannot be opened reads as an empty string. The fixture
// is created before the sheet and outlives it.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteText(const std::string& path, const std::string& text) {
    // The temporary stream closes at the end of the statement, so the text is on file before the
    // import reads it.
    std::ofstream(path, std::ios::binary) << text;
}

} // namespace

class TextImportExportTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void ExportWritesThePagesWithPasswordsMasked();
    void ImportChangesOnlyTheOpenDocument();
    void RefusedImportShowsPlaceAndChangesNothing();

private:
    std::unique_ptr<SheetFixture> mFix;
    std::unique_ptr<CMainSheet> mSheet;
};

void TextImportExportTest::init() {
    mFix = std::make_unique<SheetFixture>();
    mSheet = StartSheetOnSite(*mFix);
    QVERIFY(mSheet);
}

void TextImportExportTest::cleanup() {
    mSheet.reset();
    // Taken while the fixture still exists but checked last: a failing QVERIFY2 returns at once
    // and would otherwise leave the fixture in place.
    const std::string unanswered = mFix->Unanswered();
    mFix.reset();
    QVERIFY2(unanswered.empty(), unanswered.c_str());
}

void TextImportExportTest::ExportWritesThePagesWithPasswordsMasked() {
    mSheet->Members().mConfig.mUserPassword = "1234";
    // The length is a member of its own and is set along with the text, here 4 for "1234".
    mSheet->Members().mConfig.mUserPasswordLength = 4;
    const std::string target = mFix->file + ".toml";
    mFix->dialogs->Answer(QString::fromStdString(target));
    mSheet->Action(command::kExportText)->trigger();
    QCOMPARE(mFix->dialogs->requests.size(), std::size_t{1});
    QCOMPARE(mFix->dialogs->requests.front().title,
             QStringLiteral("OVRIN Settings - Export as Text"));
    const std::string text = ReadText(target);
    QVERIFY(text.find("[levels]\nspeaker = 20\n") != std::string::npos);
    QVERIFY(text.find("user_password = \"****\"\n") != std::string::npos);
    // Searches the whole text, so the password must not turn up under another key either.
    QVERIFY(text.find("1234") == std::string::npos);
}

void TextImportExportTest::ImportChangesOnlyTheOpenDocument() {
    // The bytes on disk before the import, compared again afterwards to show that nothing was
    // saved.
    const std::string before = ReadText(mFix->file);
    const std::string document = mFix->file + ".toml";
    WriteText(document, "[levels]\nspeaker = 44\n");
    // The document must start unmodified, or the later IsModified check would say nothing about
    // the import.
    QVERIFY(!mSheet->IsModified());
    mFix->dialogs->Answer(QString::fromStdString(document));
    mSheet->Action(command::kImportText)->trigger();
    QCOMPARE(mSheet->Members().mLevels.mLevel[0], 44);
    QVERIFY(mSheet->IsModified());
    QVERIFY(ReadText(mFix->file) == before);
    QVERIFY(mFix->prompt->messages.empty());
}

void TextImportExportTest::RefusedImportShowsPlaceAndChangesNothing() {
    const std::string document = mFix->file + ".toml";
    WriteText(document, "[levels]\nspeaker = 64\n");
    mFix->dialogs->Answer(QString::fromStdString(document));
    mSheet->Action(command::kImportText)->trigger();
    // Still the fixture's own value, the same 20 that the export test finds in its text.
    QCOMPARE(mSheet->Members().mLevels.mLevel[0], 20);
    QVERIFY(!mSheet->IsModified());
    // Compares the complete list, so a second message would fail the test as well.
    QCOMPARE(mFix->prompt->Texts(),
             QStringList({QString::fromStdString(document) +
                          ":2:11: Level must be a number between 0 and 63"}));
}

QTEST_MAIN(TextImportExportTest)
#include "TextImportExportTest.moc"
