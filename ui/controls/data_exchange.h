// A dialog's data exchange: its fields go into the controls when it is set up, and come back
// with checks when it is confirmed. The first check that fails shows its message, puts the
// focus on the control to mend and stops the save, so the dialog stays open.
#pragma once

#include <initializer_list>
#include <string_view>

class QWidget;

class CDataExchange {
public:
    explicit CDataExchange(bool saveAndValidate)
        : saving_(saveAndValidate)
    {
    }

    bool IsSaving() const { return saving_; }
    bool Failed() const { return failed_; }

    // The control that the next check reads.
    void PrepareControl(QWidget* control) { control_ = control; }
    // Shows the message (exclamation icon), focuses the prepared control with its text selected
    // and marks the exchange failed; returns false.
    bool Fail(int messageId, std::initializer_list<std::string_view> args);

private:
    bool saving_;
    bool failed_ = false;
    QWidget* control_ = nullptr;
};
