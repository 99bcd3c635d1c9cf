// What a map document and the source of its files show of their long operations, and what they
// ask of the program while those run: the busy state, the information and progress panes, the
// stop request and the window their dialogs open over. Once the program has begun to close,
// IsRunning is false and the panes, the busy state and the stop request are left alone. The
// application answers through its main window; tests use the application's.
#pragma once

#include <string>

class QWidget;

class IDocumentProgress {
public:
    virtual ~IDocumentProgress() = default;

    // False once the program has begun to close.
    virtual bool IsRunning() const = 0;
    // While the program is busy, commands and closes wait.
    virtual bool IsBusy() const = 0;
    virtual void SetBusy(bool busy) = 0;
    // A pane of the information bar; an empty text clears it.
    virtual void SetInfoText(int pane, const std::string& text) = 0;
    // The progress pane (0-100) with its text, then pending events are pumped.
    virtual void SetProgress(int value, const std::string& text) = 0;
    // Asks a running operation to stop (or lets the next one run).
    virtual void SetStopRequest(bool stop) = 0;
    // The user cancelled a prompt to save: a close of the program that asked goes no further.
    virtual void CancelClose() = 0;
    // The window the document's dialogs open over; none while the program closes.
    virtual QWidget* DialogParent() = 0;
};
