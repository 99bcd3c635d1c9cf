#include "platform/clipboard/clipboard_text.h"

#include "platform/messages/message_sink.h"

#include <QClipboard>
#include <QGuiApplication>

namespace {
constexpr int kClipboardCannotOpenMessage = 62362;
constexpr int kClipboardRefusedTextMessage = 62364;
} // namespace

bool CopyTextToClipboard(const std::string& text)
{
    return CopyTextToClipboard(text,
        qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard()
                                                                     : nullptr);
}

bool CopyTextToClipboard(const std::string& text, QClipboard* clipboard)
{
    if (!clipboard) {
        ShowMessage(kClipboardCannotOpenMessage);
        return false;
    }
    const QString copied = QString::fromStdString(text);
    clipboard->setText(copied);
    if (clipboard->text() != copied) {
        ShowMessage(kClipboardRefusedTextMessage);
        return false;
    }
    return true;
}
