// The three small dialogs through which the list pages pick a value from the reference
// data: Select Location (a state, county and subdivision, or one of the two location
// wildcards), Select Originator and Select Event. Each is a thin window over its choice
// logic in refdata/SelectionDialogs.h: it shows the lists in the order given there and
// forwards the user's choices. The caller sets the value to preset, runs the dialog and,
// on OK, reads the chosen value and its text.
#pragma once

#include "dialogs/DialogHelp.h"
#include "refdata/SelectionDialogs.h"

#include <QDialog>
#include <cstdint>
#include <memory>
#include <string>

class QCheckBox;
class QComboBox;

namespace quentaro {

class LocationCatalog;

inline constexpr const char* kSelectLocationCaption = "Select Location";
inline constexpr const char* kSelectOriginatorCaption = "Select Originator";
inline constexpr const char* kSelectEventCaption = "Select Event";

class CSelectLocationDialog : public QDialog {
    Q_OBJECT
public:
    explicit CSelectLocationDialog(LocationCatalog& catalog, QWidget* parent = nullptr);

    // In: the six-digit code to preset (-1 for none) and which wildcards may be ticked.
    // Out, after OK: the word, its code (-1 "All Locations", -2 "Local Area") and its name.
    std::int32_t mLocationCode = -1;
    LocationWildcards mWildcardMode = LocationWildcards::Both;
    std::uint16_t mLocationWord = 0;
    std::string mLocationText;

    // Fills the lists from the members (exec runs it first).
    void OnInitDialog();
    int exec() override;
    // OK: takes the choice, or keeps the dialog open when no location can be taken.
    void accept() override;

    QComboBox* StateList() const { return mStateList; }
    QComboBox* CountyList() const { return mCountyList; }
    QComboBox* SubdivisionList() const { return mSubdivisionList; }
    QCheckBox* LocalAreaBox() const { return mLocalAreaBox; }
    QCheckBox* AllLocationsBox() const { return mAllLocationsBox; }
    void SetHelpHandler(DialogHelpHandler handler);

private:
    // Shows what the selection holds (the state list too unless the user just chose in it).
    void ShowSelection(bool withStates = true);

    LocationCatalog& mCatalog;
    std::unique_ptr<LocationSelection> mSelection;
    QComboBox* mStateList = nullptr;
    QComboBox* mCountyList = nullptr;
    QComboBox* mSubdivisionList = nullptr;
    QCheckBox* mLocalAreaBox = nullptr;
    QCheckBox* mAllLocationsBox = nullptr;
    bool mShowing = false;
    DialogHelp* mHelp = nullptr;
};

// Select Originator and Select Event: one list in a group box, OK and Cancel.
class CSelectValueDialog : public QDialog {
    Q_OBJECT
public:
    // In: the value to preset (-1: the first item). Out, after OK: the chosen item's value
    // and text, -1 and an empty text when nothing was chosen.
    int mValue = -1;
    std::string mText;

    int exec() override;
    void accept() override;
    // Fills the list from mValue (exec runs it first).
    void OnInitDialog();

    QComboBox* List() const { return mList; }
    void SetHelpHandler(DialogHelpHandler handler);

protected:
    CSelectValueDialog(const char* caption, const char* group, int dialogId, int listId,
                       bool editable, QWidget* parent);
    virtual ListFill Items() = 0;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QComboBox* mList = nullptr;
    ListFill mShown;
    DialogHelp* mHelp = nullptr;
};

class CSelectOriginatorDialog : public CSelectValueDialog {
    Q_OBJECT
public:
    explicit CSelectOriginatorDialog(QWidget* parent = nullptr);

protected:
    ListFill Items() override;
};

class CSelectEventDialog : public CSelectValueDialog {
    Q_OBJECT
public:
    // The event list offers the new events of `image`.
    explicit CSelectEventDialog(SettingsImage& image, QWidget* parent = nullptr);

protected:
    ListFill Items() override;

private:
    SettingsImage& mImage;
};

} // namespace quentaro
