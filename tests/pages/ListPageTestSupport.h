// Support for the tests of the list pages: a page over the shipped default settings file and
// the shipped location data, and answers for the modal dialogs the page opens.
#pragma once

#include "GuiTestSupport.h"
#include "model/SettingsImage.h"
#include "refdata/LocationCatalog.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QtTest>
#include <deque>
#include <functional>
#include <memory>

namespace quentaro::test {

inline std::string ShippedDataDirectory() {
    return QUENTARO_SOURCE_DIR "/data/";
}

inline std::string ShippedDefaultFile() {
    return QUENTARO_SOURCE_DIR "/data/6/61dflt.qsf";
}

// A test of the Incoming Filter or Outgoing Header page: each test function gets a fresh
// scripted prompt and the shipped default settings file as the document. Show() loads the
// shipped location data for the document and shows the page `make` builds on them, made
// active.
template <class Page> class ShippedListTabTest : public FixtureTest {
protected:
    void Begin() override {
        mPrompt = std::make_unique<QtScriptedPrompt>();
        QCOMPARE(mDocument.LoadSettingsFile(ShippedDefaultFile()), 0);
    }
    void End() override {
        mPage.reset();
        mCatalog.reset();
        mPrompt.reset();
    }

    template <class Make> void Show(Make make) {
        mCatalog = std::make_unique<LocationCatalog>(ShippedDataDirectory());
        QVERIFY(mCatalog->LoadCatalogs(mDocument));
        mPage = make();
        mPage->resize(900, 600);
        mPage->show();
        mPage->OnSetActive();
    }
    template <class T = QWidget> T* Control(int id) const {
        return qobject_cast<T*>(FindControl(mPage.get(), id));
    }
    void Click(int id) { QTest::mouseClick(Control<QPushButton>(id), Qt::LeftButton); }

    std::unique_ptr<QtScriptedPrompt> mPrompt;
    SettingsDocument mDocument;
    std::unique_ptr<LocationCatalog> mCatalog;
    std::unique_ptr<Page> mPage;
};

// Answers the next modal dialog of type D: `act` fills it in and ends it (accept or
// reject). Keep the object until the dialog has run.
template <class D> class ModalAnswer {
public:
    explicit ModalAnswer(std::function<void(D&)> act)
        : mProbe(std::make_unique<Probe>([this, act = std::move(act)] {
              auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget());
              if (dialog == nullptr)
                  return false;
              mSeen = true;
              act(*dialog);
              if (dialog->isVisible())
                  dialog->reject(); // a refused OK: end it here so the test goes on
              return true;
          })) {}
    bool Seen() const { return mSeen; }

private:
    bool mSeen = false;
    std::unique_ptr<Probe> mProbe;
};

} // namespace quentaro::test
