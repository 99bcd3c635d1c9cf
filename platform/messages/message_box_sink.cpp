/*
 * Shows a message request as a Qt message box and returns the answer in the numbers of
 * MessageAnswer. Show translates buttons and icon to Qt's values, blocks in exec() until the box
 * closes, and translates the result back.
 */
#include "platform/messages/message_box_sink.h"

#include <QApplication>
#include <QMessageBox>

namespace {

// The return after the switch catches a value outside the enumerators, so the box still has a
// button.
QMessageBox::StandardButtons ButtonsOf(MessageButtons buttons)
{
    switch (buttons) {
    case MessageButtons::kOk:
        return QMessageBox::Ok;
    case MessageButtons::kOkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case MessageButtons::kYesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case MessageButtons::kYesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MessageButtons::kRetryCancel:
        return QMessageBox::Retry | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

QMessageBox::Icon IconOf(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::kNone:
        return QMessageBox::NoIcon;
    case MessageIcon::kInformation:
        return QMessageBox::Information;
    case MessageIcon::kQuestion:
        return QMessageBox::Question;
    case MessageIcon::kExclamation:
        return QMessageBox::Warning;
    case MessageIcon::kStop:
        return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

// The request's buttons matter only in the default branch: a result that is none of the five
// buttons becomes No for kYesNo and OK for kOk.
int AnswerOf(int button, MessageButtons buttons)
{
    switch (button) {
    case QMessageBox::Ok:
        return kAnswerOk;
    case QMessageBox::Yes:
        return kAnswerYes;
    case QMessageBox::No:
        return kAnswerNo;
    case QMessageBox::Retry:
        return kAnswerRetry;
    case QMessageBox::Cancel:
        return kAnswerCancel;
    default: // the window closed without a button
        return SafestAnswer(buttons);
    }
}

} // namespace

int CMessageBoxSink::Show(const MessageBoxRequest& request)
{
    const QString title = request.caption.empty() ? QApplication::applicationDisplayName()
                                                  : QString::fromStdString(request.caption);
    // activeWindow() is null when no window of the program has the focus; the box then opens
    // without a parent.
    QMessageBox box(IconOf(request.icon), title, QString::fromStdString(request.text),
        ButtonsOf(request.buttons), QApplication::activeWindow());
    return AnswerOf(box.exec(), request.buttons);
}
