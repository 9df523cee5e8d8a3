// A page for tests of the main window, made through a page table as the editor's pages are.
// It has one number field, exchanged as an integer: on the page captioned "Levels" with the
// Levels members' speaker level (so the image and the change test see its edits), on the
// others with a value of the page's own. It refuses on demand as a failing check
// does, and counts the calls the window makes to it. The pages with the captions of the list
// pages answer as list pages. Every test page also writes its calls to one log, in order.
#pragma once

#include "pages/PageRegistry.h"
#include "ui/SettingsPage.h"

#include <QByteArray>
#include <QStringList>
#include <cstdint>
#include <span>

class QLineEdit;

namespace quentaro::test {

class CTestPage : public CSettingsPage {
    Q_OBJECT
public:
    // value: the member the field exchanges; nullptr for a value of the page's own.
    CTestPage(std::int32_t* value, const QString& caption, int helpContext, bool listPage,
              QWidget* parent = nullptr);
    ~CTestPage() override;

    QLineEdit* Field() const { return mField; }
    // While the message is not empty, reading the page back fails with it after the field
    // was read: leaving the page and applying the sheet are refused.
    void Refuse(const QString& message) { mRefusal = message; }

    struct Calls {
        int setActive = 0;
        int killActive = 0;
        int refresh = 0;
        int reloadList = 0;
    };
    const Calls& Count() const { return mCalls; }

    void OnSetActive() override;
    bool OnKillActive() override;
    void RefreshFromMembers() override;
    bool IsListPage() const override { return mListPage; }
    void ReloadList() override;

    // "<caption>: <call>" for each call to any test page, oldest first.
    static QStringList& Log();
    // The class of the page's window when a test page was last destroyed (a page destroyed
    // by the base-class destructors of its window sees a plain QWidget).
    static QByteArray& WindowClassAtDestruction();

protected:
    void DoDataExchange(CDataExchange& dx) override;

private:
    void Note(const char* call);

    std::int32_t mOwnValue = 0;
    std::int32_t& mValue;
    bool mListPage;
    QLineEdit* mField;
    QString mRefusal;
    Calls mCalls;
};

// The editor's page table (same captions, same order) with a test page on every row.
std::span<const PageRegistration> TestPages();

} // namespace quentaro::test
