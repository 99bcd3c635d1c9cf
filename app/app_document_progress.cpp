/*
 * Passes requests for long-operation services on to the main frame when there is one. Without a
 * frame the setters do nothing and both queries answer false, so callers need no check of their
 * own. CancelClose goes to the application itself instead.
 */
#include "app/app_document_progress.h"

#include "app/map_app.h"

bool CAppDocumentProgress::IsRunning() const
{
    return app_.GetMainFrame() != nullptr;
}

bool CAppDocumentProgress::IsBusy() const
{
    const CMainFrame* frame = app_.GetMainFrame();
    return frame && frame->IsBusy();
}

void CAppDocumentProgress::SetBusy(bool busy)
{
    if (CMainFrame* frame = app_.GetMainFrame())
        frame->SetBusy(busy);
}

void CAppDocumentProgress::SetInfoText(int pane, const std::string& text)
{
    if (CMainFrame* frame = app_.GetMainFrame())
        frame->SetInfoText(pane, text);
}

void CAppDocumentProgress::SetProgress(int value, const std::string& text)
{
    if (CMainFrame* frame = app_.GetMainFrame())
        frame->SetProgress(value, text);
}

void CAppDocumentProgress::SetStopRequest(bool stop)
{
    if (CMainFrame* frame = app_.GetMainFrame())
        frame->SetStopRequest(stop);
}

void CAppDocumentProgress::CancelClose()
{
    app_.SetClosing(false);
}

// Null without a main frame; a dialog given that parent becomes a top-level window.
QWidget* CAppDocumentProgress::DialogParent()
{
    return app_.GetMainFrame();
}
