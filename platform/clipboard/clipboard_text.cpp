#include "platform/clipboard/clipboard_text.h"

#include "platform/messages/message_sink.h"

#include <QClipboard>
#include <QGuiApplication>

namespace {
constexpr int kClipboardCannotOpenMessage = 62362;
}

bool CopyTextToClipboard(const std::string& text)
{
    QClipboard* clipboard = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
        ? QGuiApplication::clipboard()
        : nullptr;
    if (!clipboard) {
        ShowMessage(kClipboardCannotOpenMessage);
        return false;
    }
    clipboard->setText(QString::fromStdString(text));
    return true;
}
