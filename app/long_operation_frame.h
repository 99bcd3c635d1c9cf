// The main frame's services that a long operation running on the user-interface thread uses
// to stay responsive and cancellable.
#pragma once

class ILongOperationFrame {
public:
    virtual ~ILongOperationFrame() = default;
    // Dispatches every waiting event; with idle set, then updates the command states.
    virtual void PumpMessages(bool idle) = 0;
    // 1 when a stop was asked for, the program is closing or Escape is held down.
    virtual int IsCancelRequested() = 0;
    virtual void SetStopRequest(bool stop) = 0;
};
