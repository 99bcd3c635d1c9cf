/*
 * Lets a running transfer reach the main frame, the temporary files and the credentials dialog
 * through the application. Each service copes with a missing frame or registry: display calls are
 * dropped and file calls report failure.
 */
#include "app/app_transfer_host.h"

#include "app/map_app.h"
#include "ui/dialogs/credentials_dialog.h"

void CAppTransferHost::SetBusy(bool busy)
{
    if (CMainFrame* frame = app_.GetMainFrame())
        frame->SetBusy(busy);
}

void CAppTransferHost::SetStatusText(const std::string& text)
{
    if (CMainFrame* frame = app_.GetMainFrame())
        frame->SetStatusText(text);
}

void CAppTransferHost::SetProgress(int value, const std::string& text)
{
    if (CMainFrame* frame = app_.GetMainFrame())
        frame->SetProgress(value, text);
}

bool CAppTransferHost::IsCancelRequested()
{
    CMainFrame* frame = app_.GetMainFrame();
    // No frame counts as cancelled, so a transfer that polls this is told to stop.
    return !frame || frame->IsCancelRequested() != 0;
}

void CAppTransferHost::PumpMessages()
{
    if (CMainFrame* frame = app_.GetMainFrame())
        frame->PumpMessages(false);
}

bool CAppTransferHost::CreateTempFile(std::string& name)
{
    CTempFileRegistry* registry = app_.TempFiles();
    // Without a registry the name stays untouched.
    return registry && registry->CreateTempFile(name);
}

bool CAppTransferHost::RenameAndRegister(const std::string& oldName, std::string& newName)
{
    CTempFileRegistry* registry = app_.TempFiles();
    if (!registry) {
        // The caller gets a usable name even on failure: nothing was renamed, so the file still
        // has the old one.
        newName = oldName;
        return false;
    }
    return registry->RenameAndRegister(oldName, newName);
}

int CAppTransferHost::RunCredentialsDialog(CredentialsDialogFields& fields)
{
    return CCredentialsDialog::Run(fields, app_.GetMainFrame());
}
