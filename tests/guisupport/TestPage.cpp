#include "TestPage.h"

#include "model/PageMembers.h"

#include <QLineEdit>
#include <QVBoxLayout>
#include <algorithm>
#include <string_view>
#include <vector>

namespace quentaro::test {

// mValue is a reference bound once, so a member passed in has to outlive the page.
CTestPage::CTestPage(std::int32_t* value, const QString& caption, int helpContext,
                     bool listPage, QWidget* parent)
    : CSettingsPage(caption, helpContext, parent), mValue(value != nullptr ? *value : mOwnValue),
      mListPage(listPage),
      mField(new QLineEdit(this)) {
    mField->setObjectName(QStringLiteral("testField"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(mField);
    layout->addStretch(1);
}

CTestPage::~CTestPage() {
    WindowClassAtDestruction() = window()->metaObject()->className();
}

void CTestPage::Note(const char* call) {
    Log().append(Caption() + QStringLiteral(": ") + QString::fromLatin1(call));
}

void CTestPage::OnSetActive() {
    ++mCalls.setActive;
    Note("set active");
    CSettingsPage::OnSetActive();
}

bool CTestPage::OnKillActive() {
    ++mCalls.killActive;
    Note("kill active");
    return CSettingsPage::OnKillActive();
}

void CTestPage::RefreshFromMembers() {
    ++mCalls.refresh;
    Note("refresh");
    CSettingsPage::RefreshFromMembers();
}

void CTestPage::ReloadList() {
    ++mCalls.reloadList;
    Note("reload list");
}

void CTestPage::DoDataExchange(CDataExchange& dx) {
    dx.Int(mField, mValue);
    // The refusal comes after the field was exchanged, so the number has already reached mValue
    // when the page is refused. An error from the field itself wins.
    if (dx.SaveAndValidate() && !dx.Failed() && !mRefusal.isEmpty())
        dx.Fail(mField, mRefusal);
}

QStringList& CTestPage::Log() {
    static QStringList log;
    return log;
}

QByteArray& CTestPage::WindowClassAtDestruction() {
    static QByteArray name;
    return name;
}

namespace {

CSettingsPage* MakeTestPage(const PageContext& c) {
    const std::string caption = c.caption.toStdString();
    // Comparing a std::string with each entry compares the text, not the pointers.
    const bool listPage = std::ranges::any_of(
        kListReloadOrder, [&caption](const char* list) { return caption == list; });
    std::int32_t* value = caption == "Levels" ? &c.members.mLevels.mLevel[0] : nullptr;
    return new CTestPage(value, c.caption, c.helpContext, listPage, c.parent);
}

} // namespace

std::span<const PageRegistration> TestPages() {
    // Built on the first call and kept for the rest of the run, so the returned span stays valid.
    static const std::vector<PageRegistration> table = [] {
        std::vector<PageRegistration> rows;
        for (const PageRegistration& row : EditorPages())
            rows.push_back({row.caption, &MakeTestPage});
        return rows;
    }();
    return table;
}

} // namespace quentaro::test
