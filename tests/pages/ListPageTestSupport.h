// Support for the tests of the list pages: a page over the shipped default settings file and
// the shipped location data, and answers for the modal dialogs the page opens.
#pragma once

#include "GuiTestSupport.h"
#include "model/SettingsImage.h"
#include "refdata/LocationCatalog.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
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
