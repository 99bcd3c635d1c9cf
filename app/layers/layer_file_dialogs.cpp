/*
 * Runs Qt's file dialogs for the layer commands, one picking several existing files and one naming
 * a file to export into. Both take their filter and default suffix from the message resources, run
 * modally over parent_ and hand back paths as std::string, with an empty result when the user
 * cancels.
 */
#include "app/layers/layer_file_dialogs.h"

#include "platform/messages/message_ids.h"
#include "platform/messages/resource_text.h"

#include <QFileDialog>

namespace {

QString Filter()
{
    return QString::fromStdString(LoadResourceString(kMsgLayerFilter));
}

// The default suffix without its point.
QString DefaultSuffix()
{
    // The resource may hold the extension with or without its point: ".abc" gives "abc", and "abc"
    // stays as it is.
    QString extension = QString::fromStdString(LoadResourceString(kMsgLayerExtension));
    return extension.startsWith('.') ? extension.mid(1) : extension;
}

} // namespace

std::vector<std::string> CLayerFileDialogs::ChooseLayerFilesToOpen()
{
    QFileDialog dialog(parent_, QString(), QString(), Filter());
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setDefaultSuffix(DefaultSuffix());
    std::vector<std::string> files;
    if (dialog.exec() == QDialog::Accepted)
        for (const QString& file : dialog.selectedFiles())
            files.push_back(file.toStdString());
    return files;
}

std::optional<std::string> CLayerFileDialogs::ChooseExportFile(const std::string& proposedName)
{
    QFileDialog dialog(parent_, QString(), QString::fromStdString(proposedName), Filter());
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(DefaultSuffix());
    dialog.setOption(QFileDialog::ReadOnly, false);
    // An accepted dialog without a selected file counts as cancelled too, because front() below
    // needs a non-empty list.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().front().toStdString();
}
