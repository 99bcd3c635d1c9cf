// What the map documents and the location source get from the application: the main frame's
// long-operation services and the closing flag. Every call finds the main frame anew, so that
// once the program closes nothing reaches a window that is going.
#pragma once

#include "app/document_progress.h"

class CMapApp;

class CAppDocumentProgress : public IDocumentProgress {
public:
    explicit CAppDocumentProgress(CMapApp& app)
        : app_(app)
    {
    }

    bool IsRunning() const override;
    bool IsBusy() const override;
    void SetBusy(bool busy) override;
    void SetInfoText(int pane, const std::string& text) override;
    void SetProgress(int value, const std::string& text) override;
    void SetStopRequest(bool stop) override;
    void CancelClose() override;
    QWidget* DialogParent() override;

private:
    CMapApp& app_;
};
