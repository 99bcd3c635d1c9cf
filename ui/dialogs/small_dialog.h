// The frame of the program's small modal dialogs: the caller constructs one, sets its members,
// runs it and reads the members back after OK. The controls are filled from the members once,
// when the dialog first shows, and the dialog stands in the middle of its owner; OK reads and
// checks them and leaves the dialog open when a check fails.
#pragma once

#include <QDialog>

class CSmallDialog : public QDialog {
    Q_OBJECT

public:
    explicit CSmallDialog(QWidget* parent = nullptr);

    // OK: closes the dialog only when OnOk accepts the controls.
    void accept() override;

protected:
    // Puts the members into the controls.
    virtual void OnInitDialog() { }
    // Reads the controls into the members; false keeps the dialog open.
    virtual bool OnOk() { return true; }

    void showEvent(QShowEvent* event) override;

private:
    void CentreOnOwner();

    bool initialised_ = false;
};
