// Nothing changes that the user did not change: random images go into the page members,
// every page of the editor is shown and left untouched, and the members go back into the
// image. The image comes back byte for byte, apart from the call signs the Config and MSRP
// pages pad to 8 characters. Every page in the registry is covered by being there. Pages that
// work on the record store (the RWT page's random weekly times) find a sound one in the open
// document, and leave it as it was.
#include "GuiTestSupport.h"
#include "model/ConfigBlock.h"
#include "model/ImageBuilder.h"
#include "model/ListRecords.h"
#include "model/PageMembers.h"
#include "model/RandomTimes.h"
#include "pages/PageRegistry.h"
#include "ui/SettingsPage.h"
#include "support/RandomImages.h"

#include <QtTest>
#include <memory>
#include <random>
#include <vector>

using namespace quentaro;
using namespace quentaro::test;

class PagesRoundTripTest : public QObject {
    Q_OBJECT
private slots:
    void UnchangedPagesWriteTheImageBack_data();
    void UnchangedPagesWriteTheImageBack();
};

namespace {

// What the one normalisation makes of an image: call signs padded with spaces to 8.
SettingsImage Padded(const SettingsImage& image, std::uint8_t configVersion) {
    PageMembers members;
    ImageToPages(image, configVersion, members);
    const auto pad = [](std::string& callSign) {
        if (callSign.size() < 8)
            callSign.append(8 - callSign.size(), ' ');
    };
    pad(members.mConfig.mCallSign);
    for (std::string& callSign : members.mMsrp.mCallSign)
        pad(callSign);
    SettingsImage padded = image;
    PagesToImage(members, padded);
    return padded;
}

} // namespace

void PagesRoundTripTest::UnchangedPagesWriteTheImageBack_data() {
    QTest::addColumn<uint>("seed");
    QTest::addColumn<int>("configVersion");
    for (uint seed = 1; seed <= 40; ++seed)
        QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed)))
            << seed << (seed % 2 == 0 ? 5 : 3);
}

void PagesRoundTripTest::UnchangedPagesWriteTheImageBack() {
    QFETCH(uint, seed);
    QFETCH(int, configVersion);
    QtScriptedPrompt prompt;
    const SettingsImage original = RandomImage(seed);
    const auto version = static_cast<std::uint8_t>(configVersion);

    // The transfers alone keep every byte.
    PageMembers members;
    ImageToPages(original, version, members);
    SettingsImage untouched = original;
    PagesToImage(members, untouched);
    for (std::size_t offset = 0; offset < kImageSize; ++offset)
        QVERIFY2(untouched[offset] == original[offset],
                 qPrintable(QStringLiteral("transfers alone change byte %1").arg(offset)));

    // Every page shown and left as it is.
    SettingsDocument document;
    document.CurrentImage() = WithSoundStore(original);
    const SettingsImage store = document.CurrentImage();
    SetActiveDocument(&document);
    QWidget holder;
    std::vector<std::unique_ptr<CSettingsPage>> pages;
    const auto registry = EditorPages();
    for (int i = 0; i < static_cast<int>(registry.size()); ++i) {
        pages.emplace_back(CreatePage(registry, i, members, nullptr, &holder));
        pages.back()->OnSetActive();
        QVERIFY2(pages.back()->OnKillActive(), registry[static_cast<std::size_t>(i)].caption);
    }
    pages.clear();
    SetActiveDocument(nullptr);
    QVERIFY2(prompt.messages.empty(), qPrintable(prompt.Texts().join('\n')));
    QVERIFY(document.CurrentImage() == store);
    SettingsImage written = original;
    PagesToImage(members, written);
    const SettingsImage expected = Padded(original, version);
    for (std::size_t offset = 0; offset < kImageSize; ++offset)
        if (written[offset] != expected[offset])
            QFAIL(qPrintable(QStringLiteral("byte %1: %2 written, %3 stored")
                                 .arg(offset)
                                 .arg(written[offset])
                                 .arg(expected[offset])));
}

QTEST_MAIN(PagesRoundTripTest)
#include "PagesRoundTripTest.moc"
