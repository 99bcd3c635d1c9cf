// The credentials dialog: a user name and a password for a server or layer, with the question
// and the location they are for. It checks nothing: either field may stay empty.
#pragma once

#include "mapmodel/services/data_source_services.h"

#include <QDialog>

#include <memory>

namespace Ui {
class CredentialsDialog;
}

class CCredentialsDialog : public QDialog {
    Q_OBJECT

public:
    explicit CCredentialsDialog(QWidget* parent = nullptr);
    ~CCredentialsDialog() override;

    // Shows the fields (an empty prompt shows the dialog's own question).
    void SetFields(const CredentialsDialogFields& fields);
    // What the user entered, with the location and prompt as shown.
    CredentialsDialogFields Fields() const;

    // Runs the dialog modally over the fields; 1 after OK (fields updated), 2 after Cancel.
    static int Run(CredentialsDialogFields& fields, QWidget* parent = nullptr);

private:
    std::unique_ptr<Ui::CredentialsDialog> ui_;
};
