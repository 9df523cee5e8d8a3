// The file commands: the change test, Save and its backup, Save As, the questions that
// protect unsaved changes, failures that leave the open document as it was, and titles.
#include "GuiTestSupport.h"
#include "app/MainSheet.h"
#include "pages/LevelTab.h"
#include "refdata/LocationCatalog.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QSlider>
#include <QtTest>

#include <sys/stat.h>

#include "model/ConfigBlock.h"
#include "model/ListRecords.h"
#include "model/RecordStore.h"

using namespace quentaro;
using namespace quentaro::test;

namespace {

// Zero-based page positions, used with Page and SetActivePage. They have to follow the sheet's tab
// order, because Levels() casts whatever page stands at kLevelsTab without checking it.
constexpr int kLevelsTab = 3;
constexpr int kMsrpTab = 6;

// Reads the first level straight from the file, so the tests don't depend on what the sheet
// believes it saved. The value is two bytes, low byte first: 0x29 0x00 gives 41, and 0x2C 0x01
// would give 44 + 256 = 300. A file of any other length than an image plus its trailing version
// byte gives -1, which no expected level equals.
int SpeakerOnDisk(const std::string& path) {
    const auto bytes = ReadBytes(path);
    if (bytes.size() != kImageSize + 1)
        return -1;
    return bytes[6] | (bytes[7] << 8);
}

} // namespace

// Drives a real sheet through its command actions and then looks at the files, prompts, dialogs
// and title that result. Answers to questions and file dialogs are queued before an action is
// triggered, since the action runs to its end inside trigger(). Messages and dialog requests pile
// up during one test, so the counts compared are totals since init.
class FileCommandsTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test finds these two by name and runs them around each test function, and around each row
    // of a data-driven one, so no row sees the files or the sheet of the row before it.
    void init();
    void cleanup();

    void ChangeTestComparesBytes();
    void SaveUnchangedWritesNothing();
    void SaveWritesFileAndBackupOfPreviousContent();
    void SaveAsWritesWithoutBackupAndRenames();
    void FailedBackupAsksWhetherToGoOn_data();
    void FailedBackupAsksWhetherToGoOn();
    void FailedWriteKeepsFileChanged();
    void BackupHoldsWhatTheTargetHeld();
    void FileChangedByAnotherProgramIsNotOverwrittenUnasked_data();
    void FileChangedByAnotherProgramIsNotOverwrittenUnasked();
    void BackupTakesTheTargetsPermissions();
    void RefusedSaveCreatesNothing();
    void OpenRefusesLocationsBeyondTheData();
    void OpenRefusedFileLeavesDocumentAsItWas_data();
    void OpenRefusedFileLeavesDocumentAsItWas();
    void OpenOtherGenerationSwitchesVersionText();
    void OpenAsksToSaveFirst();
    void OpenStartsInTheOpenFilesFolder();
    void NewOpensDefaultUntitledAndSaveAsksForName();
    void TitleMarksUnsavedChangesAndStatusSaysHowCommandsEnded();
    void CallSignsShownWithoutPaddingStayPaddedInTheFile();

private:
    // The cast is unchecked; it holds as long as kLevelsTab is the position of the level page.
    CLevelTab* Levels() { return static_cast<CLevelTab*>(mSheet->Page(kLevelsTab)); }
    // Puts the text in the first level field without key events. The value is then only in the
    // page: it gets into the document through ApplyPages or through a command that applies the
    // pages itself. A QVERIFY that fails here records the failure but returns from this helper
    // alone, so the calling test runs on.
    void SetSpeaker(const QString& text) {
        QVERIFY(mSheet->SetActivePage(kLevelsTab));
        Levels()->Field(0)->setText(text);
    }

    // The fixture owns the prompt, the dialogs and the files the sheet works with, so it is
    // declared first and destroyed last. cleanup keeps the same order by hand.
    std::unique_ptr<SheetFixture> mFix;
    std::unique_ptr<CMainSheet> mSheet;
};

void FileCommandsTest::init() {
    mFix = std::make_unique<SheetFixture>();
    mSheet = StartSheetOnSite(*mFix);
    QVERIFY(mSheet);
}

// The text of Unanswered is fetched while the fixture still exists, and checked at the very end
// because a failing QVERIFY returns at once and would skip the resets after it. Any text there
// fails the test, even when its own checks passed.
void FileCommandsTest::cleanup() {
    mSheet.reset();
    const std::string unanswered = mFix->Unanswered();
    mFix.reset();
    QVERIFY2(unanswered.empty(), unanswered.c_str());
}

// The site file starts with level 20. Going to 21 and back to 20 must clear the modified state,
// which a flag set on the first edit would not do.
void FileCommandsTest::ChangeTestComparesBytes() {
    QVERIFY(!mSheet->IsModified());
    SetSpeaker("21");
    QVERIFY(mSheet->ApplyPages());
    QVERIFY(mSheet->IsModified());
    // Changed back: every byte equals the reference image again.
    SetSpeaker("20");
    QVERIFY(mSheet->ApplyPages());
    QVERIFY(!mSheet->IsModified());
    // The same number written differently is the same value.
    SetSpeaker(" +20 ");
    QVERIFY(mSheet->ApplyPages());
    QVERIFY(!mSheet->IsModified());
}

void FileCommandsTest::SaveUnchangedWritesNothing() {
    // Taken before the command, so that a rewrite with identical content would still show up as a
    // newer time. The missing .bak shows that the save stopped before its backup step as well.
    const QDateTime before = QFileInfo(QString::fromStdString(mFix->file)).lastModified();
    mSheet->Action(command::kFileSave)->trigger();
    QCOMPARE(mSheet->StatusText(), QStringLiteral("No changes have been made, file was not saved"));
    QVERIFY(!QFile::exists(QString::fromStdString(mFix->file + ".bak")));
    QCOMPARE(QFileInfo(QString::fromStdString(mFix->file)).lastModified(), before);
    QVERIFY(mFix->prompt->messages.empty());
}

void FileCommandsTest::SaveWritesFileAndBackupOfPreviousContent() {
    // Read before the save replaces the file; this is the content, with level 20, that the backup
    // must hold afterwards.
    const auto original = ReadBytes(mFix->file);
    SetSpeaker("41");
    mSheet->Action(command::kToolSave)->trigger();
    QVERIFY(mFix->prompt->messages.empty());
    QCOMPARE(SpeakerOnDisk(mFix->file), 41);
    // The file is a loadable settings file: its checksum was brought up to date.
    SettingsDocument reread;
    // LoadSettingsFile returns 0 when the file is accepted. A fresh document is used so that
    // nothing already held by the sheet can hide a bad file.
    QCOMPARE(reread.LoadSettingsFile(mFix->file), 0);
    QCOMPARE(ReadBytes(mFix->file + ".bak"), original);
    QVERIFY(!mSheet->IsModified());

    // A second save keeps the content the file had just before it.
    const auto saved = ReadBytes(mFix->file);
    // After this save the file holds 42 and the backup 41. The level 20 of the first backup is
    // gone, as there is one backup file and each save replaces it.
    SetSpeaker("42");
    mSheet->Action(command::kFileSave)->trigger();
    QCOMPARE(ReadBytes(mFix->file + ".bak"), saved);
    QCOMPARE(SpeakerOnDisk(mFix->file), 42);
}

void FileCommandsTest::SaveAsWritesWithoutBackupAndRenames() {
    const std::string copy = mFix->env->StdPath("copy.qsf");
    // The queued path stands for the user's choice in the dialog. It must be there before the
    // action is triggered.
    mFix->dialogs->Answer(QString::fromStdString(copy));
    mSheet->Action(command::kFileSaveAs)->trigger();
    QCOMPARE(mFix->dialogs->requests.size(), std::size_t{1});
    const FileDialogRequest& request = mFix->dialogs->requests.front();
    QCOMPARE(request.title, QStringLiteral("OVRIN Settings - Save As"));
    QVERIFY(request.kind == FileDialogRequest::Kind::Save);
    QCOMPARE(request.filters, QStringList({"OVRIN Settings File (*.qsf)", "All Files (*)"}));
    QCOMPARE(request.defaultSuffix, QStringLiteral("qsf"));

    // Written although nothing changed, without a backup.
    QCOMPARE(ReadBytes(copy), ReadBytes(mFix->file));
    QVERIFY(!QFile::exists(QString::fromStdString(copy + ".bak")));
    QCOMPARE(mSheet->windowTitle(), QString::fromStdString(copy) + " - OVRIN Settings (6.1)");
    QCOMPARE(mSheet->mFileName, copy);
    QVERIFY(!mSheet->mUntitled);

    // Save after Save As with nothing changed writes nothing.
    mSheet->Action(command::kFileSave)->trigger();
    QVERIFY(!QFile::exists(QString::fromStdString(copy + ".bak")));
    QCOMPARE(mSheet->StatusText(), QStringLiteral("No changes have been made, file was not saved"));

    // Cancelling the dialog changes nothing.
    SetSpeaker("50");
    // An empty answer is a cancelled dialog. The sheet keeps the name from the earlier Save As,
    // and level 50 stays an unsaved change.
    mFix->dialogs->Answer({});
    mSheet->Action(command::kFileSaveAs)->trigger();
    QCOMPARE(mSheet->mFileName, copy);
    QVERIFY(mSheet->IsModified());
}

// The answers are stored as int, which Qt Test can hold in a column without a meta-type
// declaration, and are turned back into MsgAnswer in the test. The second column is the level
// expected in the file afterwards: 41 if the save went on, 20 if it was given up.
void FileCommandsTest::FailedBackupAsksWhetherToGoOn_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("speakerOnDisk");
    QTest::newRow("ok saves without backup") << int(MsgAnswer::Ok) << 41;
    QTest::newRow("cancel gives up") << int(MsgAnswer::Cancel) << 20;
}

void FileCommandsTest::FailedBackupAsksWhetherToGoOn() {
    QFETCH(int, answer);
    QFETCH(int, speakerOnDisk);
    // A folder where the backup would go: it cannot be replaced by a file.
    QVERIFY(QDir().mkpath(QString::fromStdString(mFix->file + ".bak")));
    SetSpeaker("41");
    mFix->prompt->Answer(MsgAnswer(answer));
    mSheet->Action(command::kFileSave)->trigger();
    // Two messages come but one answer is queued: the first reports the failed write, the second
    // asks whether to go on and takes the answer.
    QCOMPARE(mFix->prompt->messages.size(), std::size_t{2});
    QVERIFY(mFix->prompt->Texts()[0].startsWith(
        QString::fromStdString("Can't write to " + mFix->file + ".bak")));
    const Message& question = mFix->prompt->messages[1];
    QCOMPARE(question.caption, std::string("Error"));
    QCOMPARE(question.text, "Can't write backup file " + mFix->file + ".bak.  Continue Save?");
    QVERIFY(question.buttons == MsgButtons::OkCancel);
    QVERIFY(question.icon == MsgIcon::Question);
    QCOMPARE(SpeakerOnDisk(mFix->file), speakerOnDisk);
    // With Ok the file holds 41, the save counts as done and nothing is left to save. With Cancel
    // the file still holds 20, so the sheet must stay modified or the change could be lost without
    // a question.
    QCOMPARE(mSheet->IsModified(), speakerOnDisk != 41);
}

// The target lies in a folder that does not exist, so the write itself fails. SaveSettingsFile is
// called directly here, so the typed level is first brought into the document with ApplyPages.
void FileCommandsTest::FailedWriteKeepsFileChanged() {
    mSheet->mSaveTarget = mFix->env->StdPath("no-such-folder/site.qsf");
    SetSpeaker("41");
    QVERIFY(mSheet->ApplyPages());
    QVERIFY(!mSheet->SaveSettingsFile(false));
    QVERIFY(mFix->prompt->Texts().last().startsWith(
        QString::fromStdString("Can't write to " + mSheet->mSaveTarget)));
    // The reference image was not updated.
    QVERIFY(mSheet->IsModified());
    QCOMPARE(SpeakerOnDisk(mFix->file), 20);
}

void FileCommandsTest::BackupHoldsWhatTheTargetHeld() {
    // Started with -o: the document came from one file and is saved into another, whose
    // own previous content is what the backup keeps.
    const std::string keep = mFix->env->StdPath("keep.qsf");
    // Level 11 differs from both the open file's 20 and the new 41, so the backup's content tells
    // which file it was taken from.
    QVERIFY(WriteSettings(keep, ImageWithSpeaker(11)));
    const auto kept = ReadBytes(keep);
    mSheet->mSaveTarget = keep;
    SetSpeaker("41");
    mSheet->Action(command::kFileSave)->trigger();
    QVERIFY(mFix->prompt->messages.empty());
    QCOMPARE(SpeakerOnDisk(keep), 41);
    QCOMPARE(ReadBytes(keep + ".bak"), kept);
    // The file the document was loaded from is not the one being written, so it gets no backup.
    QVERIFY(!QFile::exists(QString::fromStdString(mFix->file + ".bak")));
}

void FileCommandsTest::FileChangedByAnotherProgramIsNotOverwrittenUnasked_data() {
    QTest::addColumn<int>("answer");
    QTest::newRow("yes overwrites, the backup keeps the other program's file")
        << int(MsgAnswer::Yes);
    QTest::newRow("no stops the save") << int(MsgAnswer::No);
}

void FileCommandsTest::FileChangedByAnotherProgramIsNotOverwrittenUnasked() {
    QFETCH(int, answer);
    SetSpeaker("41");
    // A scheduled get replaces the open file meanwhile.
    QVERIFY(WriteSettings(mFix->file, ImageWithSpeaker(12)));
    const auto fetched = ReadBytes(mFix->file);
    mFix->prompt->Answer(MsgAnswer(answer));
    mSheet->Action(command::kFileSave)->trigger();
    QCOMPARE(mFix->prompt->messages.size(), std::size_t{1});
    const Message& question = mFix->prompt->messages[0];
    QCOMPARE(question.text, mFix->file + " has been changed by another program since it was "
                                         "opened. Overwrite it?");
    QVERIFY(question.buttons == MsgButtons::YesNo);
    if (MsgAnswer(answer) == MsgAnswer::Yes) {
        QCOMPARE(SpeakerOnDisk(mFix->file), 41);
        QCOMPARE(ReadBytes(mFix->file + ".bak"), fetched);
        QVERIFY(!mSheet->IsModified());
        // Saved by this window now: the next save asks nothing.
        SetSpeaker("42");
        mSheet->Action(command::kFileSave)->trigger();
        // Still one message in total, the question from the first save. If the sheet did not take
        // note of its own write, it would see the new content as another program's and ask again.
        QCOMPARE(mFix->prompt->messages.size(), std::size_t{1});
        QCOMPARE(SpeakerOnDisk(mFix->file), 42);
    } else {
        QCOMPARE(ReadBytes(mFix->file), fetched);
        // No backup may exist after No: the question has to come before the backup step, not
        // between backup and write.
        QVERIFY(!QFile::exists(QString::fromStdString(mFix->file + ".bak")));
        QVERIFY(mSheet->IsModified());
    }
}

void FileCommandsTest::BackupTakesTheTargetsPermissions() {
    // Permissions for the owner alone. A backup open to others would expose settings that the file
    // itself keeps from them.
    QVERIFY(::chmod(mFix->file.c_str(), 0600) == 0);
    // A backup left by an earlier run with wider permissions gets the file's own.
    QVERIFY(WriteSettings(mFix->file + ".bak", ImageWithSpeaker(3)));
    QVERIFY(::chmod((mFix->file + ".bak").c_str(), 0644) == 0);
    const auto original = ReadBytes(mFix->file);
    SetSpeaker("41");
    mSheet->Action(command::kFileSave)->trigger();
    QVERIFY(mFix->prompt->messages.empty());
    QCOMPARE(ReadBytes(mFix->file + ".bak"), original);
    // The keyword struct is needed because a function named stat hides the type of the same name.
    struct stat info {};
    QVERIFY(::stat((mFix->file + ".bak").c_str(), &info) == 0);
    // st_mode also carries the file type; the mask 07777 leaves just the permission bits, so a
    // regular file with 0600 compares equal.
    QCOMPARE(int(info.st_mode & 07777), 0600);
    // Written beside it and renamed: no temporary file stays.
    const QStringList left = QDir(QFileInfo(QString::fromStdString(mFix->file)).absolutePath())
                                 .entryList(QDir::Hidden | QDir::Files);
    for (const QString& name : left)
        QVERIFY2(!name.endsWith(".qtmp"), qPrintable(name));
}

void FileCommandsTest::RefusedSaveCreatesNothing() {
    // A FIFO exists and has write permission, but it is not a regular file. Opening one for
    // writing normally waits until a reader appears, so the save has to refuse it rather than
    // hang. The refusal must also come before the backup step, which is why no .bak may appear.
    const std::string fifo = mFix->env->StdPath("FIFO");
    QVERIFY(::mkfifo(fifo.c_str(), 0600) == 0);
    mSheet->mSaveTarget = fifo;
    SetSpeaker("41");
    mSheet->Action(command::kFileSave)->trigger();
    QCOMPARE(mFix->prompt->Texts(), QStringList{QString::fromStdString("Can't write to " + fifo +
                                                                       ": Invalid argument")});
    QVERIFY(!QFileInfo::exists(QString::fromStdString(fifo + ".bak")));
    QVERIFY(mSheet->IsModified());
}

void FileCommandsTest::OpenRefusesLocationsBeyondTheData() {
    SettingsImage image = ImageWithSpeaker(9);
    LocalAreaRecord area;
    area.locations = {0x0EFF};
    // RecordStore works on the image it is given, so the temporary store leaves its record in
    // image for WriteSettings below. AddRecord returns 0 on success.
    QVERIFY(RecordStore(image).AddRecord(EncodeLocalArea(area).data()) == 0);
    const std::string far = mFix->env->StdPath("far.qsf");
    QVERIFY(WriteSettings(far, image));
    mFix->dialogs->Answer(QString::fromStdString(far));
    mSheet->Action(command::kFileOpen)->trigger();
    QCOMPARE(mFix->prompt->Texts(),
             QStringList{QStringLiteral("FIPS data inconsistant, settings file can't be used")});
    QCOMPARE(mSheet->mFileName, mFix->file);
    QCOMPARE(mSheet->Members().mLevels.mLevel[0], 20);
    QVERIFY(!mSheet->IsModified());
    QVERIFY(Catalog().IsLoaded());
    // Compares addresses, not contents. The catalog must point at the sheet's own current image
    // again; a pointer left on the image of the refused file would mix its locations into the open
    // document.
    QCOMPARE(Catalog().Image(), &mSheet->Document().CurrentImage());
}

// The messages keep %1 for the path, which the test fills in: this function runs before init, so
// the fixture and its folder do not exist yet.
void FileCommandsTest::OpenRefusedFileLeavesDocumentAsItWas_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("damaged store") << "store"
                                   << "Checksum error in eepromd offset 0008\nCan't edit %1";
    QTest::newRow("not a settings file") << "short"
                                         << "File %1 is damaged or not an OVRIN settings file";
}

void FileCommandsTest::OpenRefusedFileLeavesDocumentAsItWas() {
    QFETCH(QString, kind);
    QFETCH(QString, message);
    const std::string bad = mFix->env->StdPath("bad.qsf");
    if (kind == "store") {
        QVERIFY(WriteSettings(bad, StoreDamagedImage()));
    } else {
        // The file object ends with this block, which flushes and closes it, so the text is on
        // disk before the sheet tries to open it.
        QFile file(QString::fromStdString(bad));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a settings file");
    }
    SetSpeaker("41");
    QVERIFY(mSheet->ApplyPages());
    QVERIFY(mSheet->IsModified()); // the pages are in the current image now
    // Copies, not references: the sheet's own images could change during the command, and a
    // reference would then compare equal to itself.
    const SettingsImage current = mSheet->Document().CurrentImage();
    const SettingsImage reference = mSheet->Document().ReferenceImage();
    const QString title = mSheet->windowTitle();

    // The question about unsaved changes comes before the file dialog. Answering No must not throw
    // the changes away yet, because the chosen file can still be refused and level 41 must then
    // still be there.
    mFix->prompt->Answer(MsgAnswer::No); // "Save First?": lose the changes
    mFix->dialogs->Answer(QString::fromStdString(bad));
    mSheet->Action(command::kFileOpen)->trigger();
    QCOMPARE(mFix->prompt->Texts().last(), message.replace("%1", QString::fromStdString(bad)));

    QCOMPARE(mSheet->Document().CurrentImage(), current);
    QCOMPARE(mSheet->Document().ReferenceImage(), reference);
    QCOMPARE(mSheet->windowTitle(), title);
    QCOMPARE(mSheet->mFileName, mFix->file);
    QCOMPARE(Levels()->Field(0)->text(), QStringLiteral("41"));
    QVERIFY(mSheet->IsModified());

    // Saving now keeps the previous file's content as the backup.
    const auto original = ReadBytes(mFix->file);
    mSheet->Action(command::kFileSave)->trigger();
    QCOMPARE(ReadBytes(mFix->file + ".bak"), original);
    QCOMPARE(SpeakerOnDisk(mFix->file), 41);
}

void FileCommandsTest::OpenOtherGenerationSwitchesVersionText() {
    QCOMPARE(mSheet->windowTitle(), QString::fromStdString(mFix->file) + " - OVRIN Settings (6.1)");
    // The location names are those of the file's generation: marine areas exist from
    // generation 5 on.
    std::int32_t marine = 0;
    // Takes the first marine code while the 6.1 file is open. The same code is looked up again
    // after the older file is opened, when it must have no location word.
    for (const std::int32_t code : Catalog().Codes())
        if (IsMarineState(code)) {
            marine = code;
            break;
        }
    QVERIFY(marine != 0);
    QVERIFY(CodeToLocationWord(marine) != kNoLocationWord);
    const std::string old = mFix->env->StdPath("old.qsf");
    QVERIFY(WriteSettings(old, ImageWithSpeaker(7), kConfigVersionOld));
    QVERIFY(mSheet->SetActivePage(kLevelsTab));
    mFix->dialogs->Answer(QString::fromStdString(old));
    mSheet->Action(command::kToolOpen)->trigger();
    QCOMPARE(mSheet->windowTitle(), QString::fromStdString(old) + " - OVRIN Settings (5.12x)");
    QCOMPARE(int(mSheet->ConfigVersion()), 3);
    // Opening a file moves the save target along with the name; otherwise the save below would
    // write the old generation's data over the first file.
    QCOMPARE(mSheet->mSaveTarget, old);
    QCOMPARE(int(Catalog().ConfigVersion()), 3);
    QCOMPARE(CodeToLocationWord(marine), kNoLocationWord);
    // The page in front shows the new file's values at once.
    QCOMPARE(Levels()->Field(0)->text(), QStringLiteral("7"));
    QCOMPARE(Levels()->Slider(0)->value(), 7);
    QVERIFY(!mSheet->IsModified());
    QVERIFY(mFix->prompt->messages.empty());

    // Saving writes the file's own version byte.
    SetSpeaker("8");
    mSheet->Action(command::kFileSave)->trigger();
    // The version is the last byte of the file, after the image. Both sides are int because
    // QCOMPARE needs equal types.
    QCOMPARE(int(ReadBytes(old).back()), 3);
}

void FileCommandsTest::OpenAsksToSaveFirst() {
    SetSpeaker("41");
    const std::string other = mFix->env->StdPath("other.qsf");
    QVERIFY(WriteSettings(other, ImageWithSpeaker(9)));

    mFix->prompt->Answer(MsgAnswer::Cancel);
    mSheet->Action(command::kFileOpen)->trigger();
    QCOMPARE(mFix->prompt->messages.back().caption, std::string("Save First?"));
    QCOMPARE(
        mFix->prompt->messages.back().text,
        "Save " + mFix->file +
            " first?\nClick YES to save, Click NO to lose the changes,\nClick CANCEL to go back");
    // No dialog was requested, so the question comes first and Cancel ends the command before a
    // file can be chosen.
    QVERIFY(mFix->dialogs->requests.empty());
    QVERIFY(mSheet->IsModified());

    mFix->prompt->Answer(MsgAnswer::Yes);
    mFix->dialogs->Answer(QString::fromStdString(other));
    mSheet->Action(command::kFileOpen)->trigger();
    // Yes saves into the file that was open, and the other one is loaded after that: 41 lands in
    // the first file while the sheet shows the other's 9.
    QCOMPARE(SpeakerOnDisk(mFix->file), 41);
    QCOMPARE(mSheet->mFileName, other);
    QCOMPARE(mSheet->Members().mLevels.mLevel[0], 9);
}

void FileCommandsTest::OpenStartsInTheOpenFilesFolder() {
    const QString folder = mFix->env->Path("elsewhere");
    QVERIFY(QDir().mkpath(folder));
    const std::string other = (folder + "/other.qsf").toStdString();
    QVERIFY(WriteSettings(other, ImageWithSpeaker(9)));

    mFix->dialogs->Answer(QString::fromStdString(other));
    mFix->dialogs->Answer(QString()); // the second one is cancelled
    mSheet->Action(command::kFileOpen)->trigger();
    mSheet->Action(command::kToolOpen)->trigger();
    QCOMPARE(mFix->dialogs->requests.size(), std::size_t{2});
    QCOMPARE(mFix->dialogs->requests[0].title, QStringLiteral("OVRIN Settings - Open"));
    // The first dialog starts beside the site file. Having opened a file in the other folder, the
    // second one must start there, so the starting folder follows the open file and is not fixed
    // at start.
    QCOMPARE(mFix->dialogs->requests[0].initialPath,
             QFileInfo(QString::fromStdString(mFix->file)).absolutePath());
    QCOMPARE(mFix->dialogs->requests[1].initialPath, folder);
}

void FileCommandsTest::NewOpensDefaultUntitledAndSaveAsksForName() {
    SetSpeaker("41");
    mFix->prompt->Answer(MsgAnswer::Cancel);
    mSheet->Action(command::kFileNew)->trigger();
    QCOMPARE(mSheet->mFileName, mFix->file); // Cancel keeps everything

    // Cancel left level 41 unsaved, so New asks a second time and needs a second answer. No drops
    // the change, and the default file's level 30 shows up in the field.
    mFix->prompt->Answer(MsgAnswer::No);
    mSheet->Action(command::kToolNew)->trigger();
    QCOMPARE(mSheet->windowTitle(), QStringLiteral("New File - OVRIN Settings (6.1)"));
    QVERIFY(mSheet->mUntitled);
    QCOMPARE(mSheet->mFileName, std::string("New File"));
    QCOMPARE(Levels()->Field(0)->text(), QStringLiteral("30"));

    // Save of the untitled file asks for a name, writes it and its backup, and leaves the
    // document untitled.
    const std::string named = mFix->env->StdPath("named.qsf");
    SetSpeaker("33");
    mFix->dialogs->Answer(QString::fromStdString(named));
    mSheet->Action(command::kFileSave)->trigger();
    QCOMPARE(mFix->dialogs->requests.back().title, QStringLiteral("OVRIN Settings - Save As"));
    QCOMPARE(SpeakerOnDisk(named), 33);
    // There was no file of that name: nothing to back up.
    QVERIFY(!QFile::exists(QString::fromStdString(named + ".bak")));
    QVERIFY(mSheet->mUntitled);
    QCOMPARE(mSheet->windowTitle(), QStringLiteral("New File - OVRIN Settings (6.1)"));
    // The untitled document was read from the default file, so a save that used that path would
    // put 33 into it. It must still hold 30 for the next New.
    QCOMPARE(SpeakerOnDisk(mFix->defaultFile), 30);
}

// Typing a change puts "*" before the title at once; typing the old value back, or saving,
// takes it away. Each file command that ends says so in the status bar.
void FileCommandsTest::TitleMarksUnsavedChangesAndStatusSaysHowCommandsEnded() {
    const QString title = QString::fromStdString(mFix->file) + " - OVRIN Settings (6.1)";
    QCOMPARE(mSheet->windowTitle(), title);
    QVERIFY(mSheet->SetActivePage(kLevelsTab));
    QLineEdit* speaker = Levels()->Field(0);
    // Sends real key events, unlike SetSpeaker, because the title has to follow typing without
    // ApplyPages or a command being called.
    const auto type = [speaker](const QString& text) {
        speaker->setFocus();
        speaker->selectAll();
        QTest::keyClicks(speaker, text);
    };
    type(QStringLiteral("41"));
    // QTRY_COMPARE keeps the event loop running until the title matches or time runs out, so the
    // title may be updated a little after the last key.
    QTRY_COMPARE(mSheet->windowTitle(), "*" + title);
    type(QStringLiteral("20")); // the value on disk: nothing to save
    QTRY_COMPARE(mSheet->windowTitle(), title);
    type(QStringLiteral("42"));
    QTRY_COMPARE(mSheet->windowTitle(), "*" + title);

    mSheet->Action(command::kFileSave)->trigger();
    QCOMPARE(mSheet->StatusText(), "Saved " + QString::fromStdString(mFix->file));
    QTRY_COMPARE(mSheet->windowTitle(), title);

    const std::string copy = mFix->env->StdPath("copy.qsf");
    mFix->dialogs->Answer(QString::fromStdString(copy));
    mSheet->Action(command::kFileSaveAs)->trigger();
    QCOMPARE(mSheet->StatusText(), "Saved " + QString::fromStdString(copy));

    mFix->dialogs->Answer(QString::fromStdString(mFix->file));
    mSheet->Action(command::kFileOpen)->trigger();
    QCOMPARE(mSheet->StatusText(), "Opened " + QString::fromStdString(mFix->file));
    // Nothing was changed since the file was opened, so New asks no question and no answer is
    // queued for it.
    mSheet->Action(command::kFileNew)->trigger();
    QCOMPARE(mSheet->StatusText(), QStringLiteral("New file with the default settings"));
    QTRY_COMPARE(mSheet->windowTitle(), QStringLiteral("New File - OVRIN Settings (6.1)"));
}

// The MSRP page shows its call signs without their padding and pads them again when it is
// left. Neither the title nor a save may take the shown form for the stored one: not while
// the page is in front, nor after a file is opened with the page visited before.
void FileCommandsTest::CallSignsShownWithoutPaddingStayPaddedInTheFile() {
    SettingsImage image = ImageWithSpeaker(20);
    // As the page stores them: padded with spaces to 8 characters.
    for (std::size_t station = 0; station < kMsrpStationCount; ++station)
        WriteConfigText(image, *FindConfigField(MsrpStationKey(station, "call sign")),
                        station == 0 ? "AB      " : "        ");
    // Has to follow the last change to the image, as the checksum covers the bytes just written.
    UpdateConfigChecksum(image);
    QVERIFY(WriteSettings(mFix->file, image));
    const auto original = ReadBytes(mFix->file);
    mFix->dialogs->Answer(QString::fromStdString(mFix->file));
    mSheet->Action(command::kFileOpen)->trigger();
    const QString title = QString::fromStdString(mFix->file) + " - OVRIN Settings (6.1)";
    QCOMPARE(mSheet->windowTitle(), title);

    QVERIFY(mSheet->SetActivePage(kMsrpTab));
    QTest::keyClick(mSheet.get(), Qt::Key_Shift); // a key's release checks the title
    QCoreApplication::processEvents();
    QCOMPARE(mSheet->windowTitle(), title);
    // Takes the shown "AB" back into the document. It must become "AB" with six spaces again, or
    // the current image would differ from the reference and the sheet would count as modified.
    QVERIFY(mSheet->ApplyPages());
    QVERIFY(!mSheet->IsModified());

    // Leaves the MSRP page in the background with its fields already filled, then opens the file
    // again. This is the case where values in a page no longer in front could be taken for
    // changes.
    QVERIFY(mSheet->SetActivePage(0));
    mFix->dialogs->Answer(QString::fromStdString(mFix->file));
    mSheet->Action(command::kFileOpen)->trigger();
    QTest::keyClick(mSheet.get(), Qt::Key_Shift);
    QCoreApplication::processEvents();
    QCOMPARE(mSheet->windowTitle(), title);
    const std::string copy = mFix->env->StdPath("copy.qsf");
    mFix->dialogs->Answer(QString::fromStdString(copy));
    // Save As writes even when nothing has changed, so the copy shows the bytes the document
    // really holds. A single lost padding space would make it differ from the original.
    mSheet->Action(command::kFileSaveAs)->trigger();
    QCOMPARE(ReadBytes(copy), original);
}

// Supplies main with the application object that the widgets need. The moc output is included
// below because the class with Q_OBJECT is defined in a source file, not a header.
QTEST_MAIN(FileCommandsTest)
#include "FileCommandsTest.moc"
