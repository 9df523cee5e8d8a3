// The About box: a picture across the top, the program icon, the version and OK, on white.
#pragma once

#include <QDialog>

namespace quentaro {

inline constexpr const char* kAboutCaption = "About quentaro";
inline constexpr const char* kVersionText = "Quentaro Version 2.0.0";

class CAboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDialog(QWidget* parent = nullptr);
};

} // namespace quentaro
