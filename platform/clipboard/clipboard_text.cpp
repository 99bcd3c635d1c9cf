/*
 * Hands a text to a clipboard and reads it back, so that true means the clipboard returned the
 * same text.
 */
#include "platform/clipboard/clipboard_text.h"

#include "platform/messages/message_ids.h"
#include "platform/messages/message_sink.h"

#include <QClipboard>
#include <QGuiApplication>

bool CopyTextToClipboard(const std::string& text)
{
    // QGuiApplication::clipboard() needs a GUI application; without one, null is passed on and
    // reported as a clipboard that cannot be opened.
    return CopyTextToClipboard(text,
        qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard()
                                                                     : nullptr);
}

bool CopyTextToClipboard(const std::string& text, QClipboard* clipboard)
{
    if (!clipboard) {
        ShowMessage(kMsgClipboardCannotOpen);
        return false;
    }
    const QString copied = QString::fromStdString(text);
    clipboard->setText(copied);
    if (clipboard->text() != copied) {
        ShowMessage(kMsgClipboardRefusedText);
        return false;
    }
    return true;
}
