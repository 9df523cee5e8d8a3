// What the tests of the fixed-settings pages share: the page over an image and the image it
// writes back, comparing whole images, and the names a screen reader gives the controls of a
// field table.
#pragma once

#include "GuiTestSupport.h"
#include "model/FieldTable.h"
#include "model/PageMembers.h"
#include "model/ProgramPaths.h"
#include "model/SettingsImage.h"
#include "pages/NumberField.h"
#include "ui/ControlIds.h"
#include "ui/HelpIdMap.h"

#include <QAccessible>
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <span>

namespace quentaro::test {

// A fixed-settings page test: each test function gets a fresh scripted prompt; Start() loads
// an image into the pages' members and shows `Page` on its own part of them (`Member`), made
// active as the editor first shows it; Written() is that image with the members written back.
template <class Page, auto Member> class FixedPageTest : public FixtureTest {
protected:
    void Begin() override { mPrompt = std::make_unique<QtScriptedPrompt>(); }
    void End() override {
        mPage.reset();
        mPrompt.reset();
    }

    void Start(const SettingsImage& image, std::uint8_t configVersion = 5) {
        mImage = image;
        mMembers = {};
        ImageToPages(mImage, configVersion, mMembers);
        mPage = std::make_unique<Page>(mMembers.*Member);
        mPage->show();
        mPage->OnSetActive();
    }
    SettingsImage Written() const {
        SettingsImage written = mImage;
        PagesToImage(mMembers, written);
        return written;
    }
    QWidget* Control(int id) const { return FindControl(mPage.get(), id); }
    CNumberField* Number(int id) const { return qobject_cast<CNumberField*>(Control(id)); }

    std::unique_ptr<QtScriptedPrompt> mPrompt;
    SettingsImage mImage{};
    PageMembers mMembers;
    std::unique_ptr<Page> mPage;
};

// `image` with `bytes` put in from `offset` on: what an edit of those bytes should leave.
inline SettingsImage WithBytes(SettingsImage image, int offset, const QByteArray& bytes) {
    for (int i = 0; i < bytes.size(); ++i)
        image[static_cast<std::size_t>(offset + i)] = static_cast<std::uint8_t>(bytes[i]);
    return image;
}

// Every byte where `written` differs from `expected`, as text; empty when they are equal.
inline QString ImageDifference(const SettingsImage& written, const SettingsImage& expected) {
    QStringList differences;
    for (std::size_t b = 0; b < written.size(); ++b)
        if (written[b] != expected[b])
            differences << QStringLiteral("byte %1: %2 written, %3 expected")
                               .arg(b)
                               .arg(written[b])
                               .arg(expected[b]);
    return differences.join('\n');
}

// Checks, through the accessibility interface, that every control of the table's rows (each
// button of a radio group) is named by its label; the mismatches as text, empty when none.
template <class Row> QString CheckAccessibleNames(QWidget* page, std::span<const Row> table) {
    QStringList wrong;
    for (const Row& row : table) {
        const FieldSpec& spec = row.spec;
        if (spec.Has(kFieldHidden))
            continue;
        std::vector<std::pair<int, const char*>> controls;
        if (spec.kind == ControlKind::Radio) {
            for (const RadioButtonSpec& button : spec.buttons)
                controls.emplace_back(button.id, button.label);
            // The group itself carries the group's label.
            controls.emplace_back(0, spec.label);
        } else {
            controls.emplace_back(spec.id, spec.label);
        }
        for (const auto& [id, label] : controls) {
            QWidget* control =
                id != 0 ? FindControl(page, id) : FindControl(page, spec.buttons[0].id)->parentWidget();
            const QString expected = QString::fromStdString(AccessibleNameOf(label));
            const QString name = control != nullptr ? ScreenReaderName(control) : QString();
            if (name != expected)
                wrong << QStringLiteral("%1: \"%2\", not \"%3\"").arg(id).arg(name, expected);
        }
    }
    return wrong.join('\n');
}

// The control ids of a table's rows: each control, its spin buttons, each radio button.
template <class Row> std::vector<int> ControlIdsOf(std::span<const Row> table) {
    std::vector<int> ids;
    for (const Row& row : table) {
        if (row.spec.Has(kFieldHidden))
            continue;
        if (row.spec.kind != ControlKind::Radio)
            ids.push_back(row.spec.id);
        if (row.spec.spinId != 0)
            ids.push_back(row.spec.spinId);
        for (const RadioButtonSpec& button : row.spec.buttons)
            ids.push_back(button.id);
    }
    return ids;
}

// Checks that help on each control (and on the page's tab, context `tabContext`) shows a
// popup text of its own from the shipped popup help; the ids without one, empty when none.
inline QString CheckPopupTexts(const std::vector<int>& ids, int tabContext) {
    QFile file(QString::fromStdString(HelpDirectory() + "pophelp.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("no popup help file");
    const auto texts = ParsePopupTexts(file.readAll().toStdString());
    HelpIdMap map;
    QStringList missing;
    const auto usable = [&texts](int context) {
        const auto text = texts.find(context);
        return text != texts.end() && !text->second.empty() &&
               text->second.find("not built yet") == std::string::npos;
    };
    if (!usable(tabContext))
        missing << QStringLiteral("tab %1").arg(tabContext);
    for (const int id : ids) {
        const ContextHelpAnswer answer = ResolveContextHelp(map, id);
        if (answer.kind != ContextHelpAnswer::Kind::Popup || !usable(answer.context))
            missing << QString::number(id);
    }
    return missing.join(' ');
}

} // namespace quentaro::test
