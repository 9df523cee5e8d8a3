#include "dialogs/TransferDialog.h"

#include "dialogs/DialogLook.h"
#include "link/LinkTexts.h"
#include "link/LinkTransport.h"
#include "model/UserPrompt.h"
#include "ui/ControlIds.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace quentaro {

namespace {

int gLinkTimerInterval = kLinkTimerMs;

QPlainTextEdit* MakeReadOnlyEdit(int lines, QWidget* parent) {
    auto* edit = new QPlainTextEdit(parent);
    edit->setReadOnly(true);
    edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Room for the lines without a scroll bar: the frame, the document's margins and a
    // little air below the last line.
    const QFontMetrics metrics(edit->font());
    const int frame =
        2 * edit->frameWidth() + 2 * static_cast<int>(edit->document()->documentMargin());
    edit->setFixedHeight(lines * metrics.lineSpacing() + frame + metrics.descent() + 2);
    return edit;
}

// Status lines of the link end with a line break; the dialog shows one line.
QString StatusLine(const std::string& text) {
    QString line = QString::fromStdString(text);
    while (line.endsWith(QLatin1Char('\n')) || line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    return line;
}

} // namespace

const char* TransferWindowTitle(TransferMode mode) {
    switch (mode) {
    case TransferMode::SetTime:
        return link_text::kTitleSetTime;
    case TransferMode::GetVersion:
        return link_text::kTitleGetVersion;
    case TransferMode::GetSettings:
        return link_text::kWindowGetSettings;
    case TransferMode::PutSettings:
        return link_text::kWindowPutSettings;
    case TransferMode::None:
        break;
    }
    return kTransferCaption;
}

void CTransferDialog::SetLinkTimerInterval(int ms) {
    gLinkTimerInterval = ms > 0 ? ms : kLinkTimerMs;
}

int CTransferDialog::LinkTimerInterval() {
    return gLinkTimerInterval;
}

CTransferDialog::CTransferDialog(SettingsDocument& document, QWidget* parent)
    : QDialog(parent), mDocument(document) {
    setObjectName(QStringLiteral("transferDialog"));
    setWindowTitle(QString::fromLatin1(kTransferCaption));
    SetHelpTopic(this, "direct_commands.htm");
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    mPathEdit = MakeReadOnlyEdit(2, this);
    SetControlId(mPathEdit, transfer_id::kPath);
    mTitleLine = new QLabel(this);
    mTitleLine->setAlignment(Qt::AlignCenter);
    QFont titleFont = mTitleLine->font();
    titleFont.setBold(true);
    mTitleLine->setFont(titleFont);
    SetControlId(mTitleLine, transfer_id::kTitle);
    mVersionEdit = MakeReadOnlyEdit(4, this);
    mVersionEdit->setLineWrapMode(QPlainTextEdit::NoWrap);
    mVersionEdit->hide();
    SetControlId(mVersionEdit, transfer_id::kVersion);
    mStatusLine = new QLabel(this);
    mStatusLine->setAlignment(Qt::AlignCenter);
    mStatusLine->setMinimumHeight(mStatusLine->fontMetrics().lineSpacing());
    SetControlId(mStatusLine, transfer_id::kStatus);
    mProgress = new QProgressBar(this);
    mProgress->setTextVisible(false);
    mProgress->hide();
    SetControlId(mProgress, transfer_id::kProgress);

    mCancelButton = new QPushButton(QStringLiteral("&Cancel"), this);
    SetControlId(mCancelButton, transfer_id::kCancel);
    mOkButton = new QPushButton(QStringLiteral("&Ok"), this);
    mOkButton->hide();
    SetControlId(mOkButton, transfer_id::kOk);
    mRetryButton = new QPushButton(QStringLiteral("&Retry"), this);
    mRetryButton->setEnabled(false);
    SetControlId(mRetryButton, transfer_id::kRetry);
    connect(mCancelButton, &QPushButton::clicked, this, &CTransferDialog::reject);
    connect(mOkButton, &QPushButton::clicked, this, &CTransferDialog::OnOk);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(mCancelButton);
    buttons->addWidget(mOkButton);
    buttons->addWidget(mRetryButton);
    buttons->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(mPathEdit);
    layout->addWidget(mTitleLine);
    layout->addWidget(mVersionEdit);
    layout->addWidget(mStatusLine);
    layout->addWidget(mProgress);
    layout->addStretch(1);
    layout->addLayout(buttons);
    setMinimumWidth(340);

    mLinkTimer.setTimerType(Qt::PreciseTimer);
    connect(&mLinkTimer, &QTimer::timeout, this, &CTransferDialog::OnLinkTimer);
}

CTransferDialog::~CTransferDialog() {
    mLinkTimer.stop();
    // The line's thread calls into this object until the line is gone.
    mTransport.reset();
    mLink.reset();
}

void CTransferDialog::Setup(TransferMode mode, const PortName& port, int baud, bool silent,
                            const std::string& path, DeviceLinkOptions options) {
    mMode = mode;
    mPort = port;
    mBaud = baud;
    mSilent = silent;
    mPath = path;
    mOptions = std::move(options);
    // The transfer's own title from the start, over every message it may show.
    setWindowTitle(QString::fromLatin1(TransferWindowTitle(mode)));
    mLink = std::make_unique<DeviceLink>(*this, mDocument, mOptions);
}

int CTransferDialog::RunModal() {
    if (!mLink)
        return Rejected;
    setModal(true);
    return exec();
}

void CTransferDialog::StartModeless() {
    OnInitDialog();
}

void CTransferDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!mStarted && !event->spontaneous()) {
        // The transfer starts once the dialog is up, inside its own event loop.
        QMetaObject::invokeMethod(this, &CTransferDialog::OnInitDialog, Qt::QueuedConnection);
    }
}

void CTransferDialog::OnInitDialog() {
    if (mStarted || mResult || !mLink)
        return;
    mStarted = true;
    mProgress->hide();
    const std::string connecting = ConnectingText(mPort);
    if (!connecting.empty()) {
        // A network connection: the transfer begins when it is open (OnTransportStatus).
        setWindowTitle(QString::fromLatin1(TransferWindowTitle(mMode)));
        mTitleLine->setText(QString::fromLatin1(TransferWindowTitle(mMode)));
        mPathEdit->setPlainText(QString::fromStdString(mPath));
        SetStatusText(connecting);
        if (CreateTransport()->CurrentStatus() == LinkTransport::Status::Opening)
            return;
    }
    mBegun = true;
    // Opens the port and the mode's file, shows the titles and sends the first request;
    // every failure has been shown and has ended the transfer.
    mLink->BeginTransfer(mMode, mPath);
    EndStrandedTransfer();
}

LinkTransport* CTransferDialog::CreateTransport() {
    LinkTransport::Events events;
    // Both run on the line's thread. One queued call at a time is enough: the handler
    // reads every byte waiting. The line is gone before this object, so `this` stays
    // valid here.
    events.bytesArrived = [this](std::size_t) {
        if (!mNotifyPending.exchange(true))
            QMetaObject::invokeMethod(this, &CTransferDialog::OnBytesArrived, Qt::QueuedConnection);
    };
    events.statusChanged = [this] {
        QMetaObject::invokeMethod(this, &CTransferDialog::OnTransportStatus, Qt::QueuedConnection);
    };
    mTransport = OpenLinkTransport(mPort, static_cast<unsigned>(mBaud < 0 ? 0 : mBaud),
                                   std::move(events));
    return mTransport.get();
}

LinkPort* CTransferDialog::OpenLinkPort() {
    if (!mTransport)
        CreateTransport();
    // A line lost already opened: the transfer begins, and the loss ends it with its reason.
    const LinkTransport::Status status = mTransport->CurrentStatus();
    return status == LinkTransport::Status::Open || status == LinkTransport::Status::Lost
               ? mTransport.get()
               : nullptr;
}

std::string CTransferDialog::PortOpenFailure() {
    return mTransport ? mTransport->FailureDetail() : std::string();
}

void CTransferDialog::OnTransportStatus() {
    if (!mTransport || !mLink || mResult || mLink->Ended())
        return;
    const LinkTransport::Status status = mTransport->CurrentStatus();
    if (status == LinkTransport::Status::Opening)
        return;
    if (!mBegun) {
        // Open (or opened and lost since): the transfer begins; Failed: it shows why and
        // ends.
        mBegun = true;
        SetStatusText({});
        mLink->BeginTransfer(mMode, mPath);
        EndStrandedTransfer();
        if (!mLink || mLink->Ended() || mResult)
            return;
    }
    // An exchange that is over (the version shown, waiting for Ok) is not hurt by the end.
    if (mTransport->CurrentStatus() != LinkTransport::Status::Lost || mShowingMessage ||
        mVersionShown)
        return;
    // What arrived before the end is taken first; it may finish the transfer.
    mNotifyPending.store(false);
    mLink->OnBytesArrived();
    if (mLink->Ended() || mResult)
        return;
    mLinkTimer.stop();
    mShowingMessage = true;
    Prompt().ShowMessage({windowTitle().toStdString(), link_text::kConnectionLost,
                          MsgIcon::Warning, MsgButtons::Ok, mTransport->FailureDetail()});
    mShowingMessage = false;
    if (mLink && !mLink->Ended())
        mLink->EndTransfer(TransferResult::Cancel);
}

void CTransferDialog::ShowTransferStart(const TransferStart& start) {
    setWindowTitle(QString::fromStdString(start.windowTitle));
    mTitleLine->setText(QString::fromStdString(start.titleLine));
    mPathEdit->setPlainText(QString::fromStdString(start.path));
    if (start.progressRange > 0) {
        mProgress->setRange(0, start.progressRange);
        mProgress->setValue(0);
        mProgress->show();
    } else {
        mProgress->hide();
    }
}

void CTransferDialog::SetStatusText(const std::string& text) {
    mLastStatus = text;
    mStatusLine->setText(StatusLine(text));
}

void CTransferDialog::SetProgress(int position) {
    mProgress->setValue(position);
}

void CTransferDialog::ShowLinkMessage(const std::string& caption, const std::string& text) {
    // Timer 1 waits while the box is up, so that no second time-out arrives underneath it.
    const bool timerWasActive = mLinkTimer.isActive();
    mLinkTimer.stop();
    mShowingMessage = true;
    ShowMessage(caption, text, MsgIcon::None, MsgButtons::Ok);
    mShowingMessage = false;
    if (timerWasActive && mLink && !mLink->Ended())
        mLinkTimer.start(gLinkTimerInterval);
    if (mNotifyPending.load() && mLink && !mLink->Ended())
        QMetaObject::invokeMethod(this, &CTransferDialog::OnBytesArrived, Qt::QueuedConnection);
    if (mTransport && mTransport->CurrentStatus() == LinkTransport::Status::Lost)
        QMetaObject::invokeMethod(this, &CTransferDialog::OnTransportStatus, Qt::QueuedConnection);
}

void CTransferDialog::StartLinkTimer() {
    mLinkTimer.start(gLinkTimerInterval);
}

void CTransferDialog::StopLinkTimer() {
    mLinkTimer.stop();
}

void CTransferDialog::ShowVersionLines(const std::string& lines) {
    QString text = QString::fromStdString(lines);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    mVersionEdit->setPlainText(text);
    mVersionEdit->show();
    mOkButton->show();
    mOkButton->setDefault(true);
    mOkButton->setFocus();
    mRetryButton->hide();
    mCancelButton->hide();
    mTitleLine->hide();
    mPathEdit->hide();
    mVersionShown = true;
    adjustSize();
}

void CTransferDialog::EndTransfer(TransferResult result) {
    if (mResult)
        return;
    mResult = result;
    mLinkTimer.stop();
    if (mSilent && mMode == TransferMode::SetTime) {
        emit SilentTransferEnded(result == TransferResult::Ok);
        deleteLater();
        return;
    }
    done(result == TransferResult::Ok ? Accepted : Rejected);
}

void CTransferDialog::reject() {
    if (mLink && !mLink->Ended()) {
        mLink->EndTransfer(TransferResult::Cancel); // closes the file, then ends the dialog
        if (!mResult)
            EndTransfer(TransferResult::Cancel);
        return;
    }
    if (!mResult)
        mResult = TransferResult::Cancel;
    QDialog::reject();
}

void CTransferDialog::OnOk() {
    if (mLink && !mLink->Ended())
        mLink->EndTransfer(TransferResult::Ok);
}

void CTransferDialog::OnBytesArrived() {
    if (mShowingMessage)
        return; // taken up again when the box is gone
    mNotifyPending.store(false);
    if (!mLink || !mTransport || mLink->Ended())
        return;
    mLink->OnBytesArrived();
    EndStrandedTransfer();
}

void CTransferDialog::OnLinkTimer() {
    if (!mLink || mLink->Ended() || mShowingMessage)
        return;
    mLink->OnLinkTimer();
    EndStrandedTransfer();
}

void CTransferDialog::EndStrandedTransfer() {
    if (mOptions.userCanCancel || !mLink || mLink->Ended() || mResult)
        return;
    if (mVersionShown) {
        mLink->EndTransfer(TransferResult::Ok);
        return;
    }
    if (mLink->TimerRunning())
        return;
    // A rejected version reply or a block that failed its check: the transfer would wait
    // for a Cancel that nobody can give. Say why it stopped, then end it.
    const QString status = StatusLine(mLastStatus);
    ShowMessage(windowTitle().toStdString(),
                status.isEmpty() ? std::string("The transfer stopped") : status.toStdString(),
                MsgIcon::None, MsgButtons::Ok);
    mLink->EndTransfer(TransferResult::Cancel);
}

} // namespace quentaro
