// Edit Time: moves one random weekly test time within its week. A date picker and a time
// picker show one moment on the unit's clock (seconds since 1970 read as UTC, so no time
// zone of this computer applies). Changing either changes that moment, which never leaves
// the week's range: on the range's first and last days the time picker offers only the
// times inside it.
#pragma once

#include <QDateTime>
#include <QDialog>
#include <QString>
#include <cstdint>

class QDateEdit;
class QLabel;
class QTimeEdit;

namespace quentaro {

namespace edit_time_id {
inline constexpr int kDate = 1342;
inline constexpr int kTime = 1343;
inline constexpr int kLabel = 1344;
} // namespace edit_time_id

inline constexpr const char* kEditTimeCaption = "Edit Time";

class CEditTimeDialog : public QDialog {
    Q_OBJECT
public:
    explicit CEditTimeDialog(QWidget* parent = nullptr);

    // The label, the range and the moment shown; call before exec().
    void Setup(const QString& label, std::int64_t lowest, std::int64_t highest,
               std::int64_t current);

    QDateEdit* DatePicker() const { return mDate; }
    QTimeEdit* TimePicker() const { return mTime; }
    QLabel* Label() const { return mLabelText; }
    // The moment the pickers show, as seconds since 1970.
    std::int64_t Picked() const;
    // After OK: the picked moment minus the current one, in seconds.
    std::int64_t Result() const { return mResult; }

    void accept() override;

    QString mLabel;
    std::int64_t mLowest = 0;
    std::int64_t mHighest = 0;
    std::int64_t mCurrent = 0;

private:
    // Shows `moment`, held within the range, in both pickers.
    void ShowMoment(QDateTime moment);
    void OnPickerChanged();

    QLabel* mLabelText = nullptr;
    QDateEdit* mDate = nullptr;
    QTimeEdit* mTime = nullptr;
    std::int64_t mResult = 0;
    bool mShowing = false;
};

} // namespace quentaro
