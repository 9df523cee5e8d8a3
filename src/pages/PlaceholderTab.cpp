/*
 * Fills the page with one centred, wrapping label whose text names the page by its caption.
 */
#include "pages/PlaceholderTab.h"

#include <QLabel>
#include <QVBoxLayout>

namespace quentaro {

CPlaceholderTab::CPlaceholderTab(const QString& caption, int helpContext, QWidget* parent)
    : CSettingsPage(caption, helpContext, parent) {
    auto* layout = new QVBoxLayout(this);
    auto* notice = new QLabel(NoticeText(caption), this);
    // The object name lets the label be found from outside with findChild.
    notice->setObjectName("notBuiltNotice");
    notice->setAlignment(Qt::AlignCenter);
    notice->setWordWrap(true);
    layout->addWidget(notice);
}

// Static, so the text can be had without building a page.
QString CPlaceholderTab::NoticeText(const QString& caption) {
    return QStringLiteral("The %1 page is not built yet in this version of Quentaro.\n"
                          "Its settings are kept unchanged when the file is saved.")
        .arg(caption);
}

} // namespace quentaro
