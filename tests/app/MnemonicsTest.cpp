// Alt+letter keys: every menu item and every push button has one, and no letter is taken
// twice within one window (the menu bar, the page in front with its labels, check boxes and
// buttons; each menu; each dialog), so one Alt+letter always reaches one control.
#include "GuiTestSupport.h"
#include "app/MainSheet.h"
#include "dialogs/CommSettings.h"
#include "dialogs/EditTimeDialog.h"
#include "dialogs/NameDialog.h"
#include "dialogs/SelectDialogs.h"
#include "dialogs/ShowSettingsDialog.h"
#include "dialogs/TransferDialog.h"
#include "ui/SettingsPage.h"
#include "refdata/LocationCatalog.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QtTest>
#include <map>

using namespace quentaro;
using namespace quentaro::test;

namespace {

// The Alt+letter of a text ("Save &As..." gives "A"), empty for none.
QString Mnemonic(const QString& text) {
    // The loop stops one short of the end so that text[i + 1] exists. A lone "&" as the last
    // character therefore gives no letter, and neither does an empty text.
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != QLatin1Char('&'))
            continue;
        // A doubled "&" is Qt's way to write a plain ampersand, so both characters are skipped. In
        // "R&&D" the step lands on the second "&" and the loop goes on at "D", giving no letter;
        // without the extra step the second "&" would pair with "D" and report it.
        if (text[i + 1] == QLatin1Char('&')) {
            ++i;
            continue;
        }
        // Upper case makes "&save" and "&Send" count as the same key, as Alt+letter does not tell
        // them apart.
        return text[i + 1].toUpper();
    }
    return {};
}

// Whom each letter belongs to in a window, and what lacks one.
struct Letters {
    // Keeps the full texts and not a count, so that a failure names the controls that clash.
    std::map<QString, QStringList> owners;
    QStringList missing;

    void Add(const QString& text, bool required) {
        const QString letter = Mnemonic(text);
        if (letter.isEmpty()) {
            // A text that may do without a letter is dropped here and cannot cause a fault.
            if (required)
                missing << text;
            return;
        }
        owners[letter] << text;
    }
    // Empty when every letter has one owner and nothing lacks a letter.
    QString Faults() const {
        QStringList faults;
        // The map is sorted by letter, so the message has the same order in each run. Two owners
        // of S read "S: &Save | &Send".
        for (const auto& [letter, texts] : owners)
            if (texts.size() > 1)
                faults << letter + ": " + texts.join(QStringLiteral(" | "));
        if (!missing.isEmpty())
            faults << "no letter: " + missing.join(QStringLiteral(" | "));
        return faults.join(QStringLiteral("; "));
    }
};

// The visible controls of a window that take an Alt+letter.
void AddWindow(Letters& letters, QWidget* window) {
    // findChildren searches all levels below the window. isVisibleTo asks whether the button would
    // show if the window did, so it also works for dialogs that have not been shown; isVisible
    // would be false for everything in them.
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        if (!button->isVisibleTo(window) || button->text().isEmpty())
            continue;
        // Push buttons must have a letter. Check boxes, radio buttons and other kinds are entered
        // if they have one, so that they can still clash.
        letters.Add(button->text(), qobject_cast<QPushButton*>(button) != nullptr);
    }
    // A label passes its Alt+letter on to its buddy; without a buddy the key does nothing, so such
    // labels are left out.
    for (QLabel* label : window->findChildren<QLabel*>())
        if (label->isVisibleTo(window) && label->buddy() != nullptr)
            letters.Add(label->text(), false);
    for (QGroupBox* group : window->findChildren<QGroupBox*>())
        if (group->isVisibleTo(window) && group->isCheckable())
            letters.Add(group->title(), false);
}

} // namespace

// Both tests work the same way: fill a Letters for each set of controls that can be reached at the
// same time, then expect Faults() to be empty. Choosing which texts share one Letters is what
// decides which clashes count.
class MnemonicsTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void MenusAndPages();
    void Dialogs();

private:
    // Declared before the sheet so that, by member order too, the fixture outlives the sheet
    // started on it.
    std::unique_ptr<SheetFixture> mFix;
    std::unique_ptr<CMainSheet> mSheet;
};

void MnemonicsTest::init() {
    mFix = std::make_unique<SheetFixture>();
    mSheet = StartSheetOnSite(*mFix);
    // A failure in init makes Qt Test skip the test function, so the tests can use mSheet without
    // a null check.
    QVERIFY(mSheet);
}

void MnemonicsTest::cleanup() {
    mSheet.reset();
    mFix.reset();
}

// Each title in the menu bar must open a menu, since its menu is used without a null check. Items
// get a fresh Letters per menu, so two menus may use the same letter. Submenus are not entered:
// just their own title counts.
void MnemonicsTest::MenusAndPages() {
    Letters bar;
    for (QAction* title : mSheet->menuBar()->actions()) {
        bar.Add(title->text(), true);
        Letters items;
        for (QAction* item : title->menu()->actions())
            if (!item->isSeparator())
                items.Add(item->text(), true);
        QVERIFY2(items.Faults().isEmpty(), qPrintable(title->text() + ": " + items.Faults()));
    }
    // The bar is checked by itself first, because it is copied into each page below and a clash
    // within it would be reported again for every page.
    QVERIFY2(bar.Faults().isEmpty(), qPrintable(bar.Faults()));

    QStringList faults;
    for (int i = 0; i < mSheet->PageCount(); ++i) {
        QVERIFY(mSheet->SetActivePage(i));
        // A copy, so that letters of one page do not count against the next, while a page button
        // that takes a menu title's letter still shows up as a second owner.
        Letters page = bar;
        AddWindow(page, mSheet->Page(i));
        // Collected and not checked at once, so one run names all the pages with faults.
        if (!page.Faults().isEmpty())
            faults << mSheet->Page(i)->Caption() + " page: " + page.Faults();
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

void MnemonicsTest::Dialogs() {
    // The list owns the dialogs although the sheet is their parent. They are destroyed when the
    // test returns, before cleanup ends the sheet, and a destroyed child leaves its parent's list,
    // so none is deleted twice.
    std::vector<std::pair<QString, std::unique_ptr<QWidget>>> dialogs;
    auto direct = std::make_unique<CMySheet>(mSheet.get());
    // The dialog is not shown in this test, so its page is initialised by hand. This has to come
    // before the move into the list, which leaves direct empty.
    direct->Page().OnInitDialog();
    dialogs.emplace_back(QStringLiteral("Direct Settings"), std::move(direct));
    for (const NameMode mode :
         {NameMode::FilterName, NameMode::HeaderName, NameMode::EventCode, NameMode::LocationCode})
        dialogs.emplace_back(QStringLiteral("Name %1").arg(int(mode)),
                             std::make_unique<CNameDialog>(mode, mSheet.get()));
    dialogs.emplace_back(QStringLiteral("Edit Time"), std::make_unique<CEditTimeDialog>(mSheet.get()));
    dialogs.emplace_back(QStringLiteral("Select Originator"),
                         std::make_unique<CSelectOriginatorDialog>(mSheet.get()));
    dialogs.emplace_back(QStringLiteral("Select Event"),
                         std::make_unique<CSelectEventDialog>(mSheet->Document().CurrentImage(),
                                                              mSheet.get()));
    dialogs.emplace_back(QStringLiteral("Select Location"),
                         std::make_unique<CSelectLocationDialog>(Catalog(), mSheet.get()));
    dialogs.emplace_back(QStringLiteral("Show Settings"),
                         std::make_unique<CShowSettingsDialog>(mSheet->Document().CurrentImage(),
                                                               mSheet->ConfigVersion(),
                                                               mSheet->mFileName, mSheet.get()));
    dialogs.emplace_back(QStringLiteral("Transfer"),
                         std::make_unique<CTransferDialog>(mSheet->Document(), mSheet.get()));
    QStringList faults;
    for (auto& [name, dialog] : dialogs) {
        // Fresh for each dialog and without the menu bar's letters, so a dialog may reuse those of
        // the main window.
        Letters letters;
        AddWindow(letters, dialog.get());
        if (!letters.Faults().isEmpty())
            faults << name + ": " + letters.Faults();
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

QTEST_MAIN(MnemonicsTest)
#include "MnemonicsTest.moc"
