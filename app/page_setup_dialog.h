// The page that prints go out on: paper, orientation and margins. It works without a print
// server (printing to PDF files too), which the desktop's own page setup cannot.
#pragma once

#include <QDialog>
#include <QPageLayout>

#include <memory>

namespace Ui {
class CPageSetupDialog;
}

class CPageSetupDialog : public QDialog {
    Q_OBJECT

public:
    explicit CPageSetupDialog(const QPageLayout& layout, QWidget* parent = nullptr);
    ~CPageSetupDialog() override;

    // The page as chosen; the given one until OK.
    const QPageLayout& Layout() const { return layout_; }

private:
    void FillPapers();
    void Show(const QPageLayout& layout);
    // OK: the chosen page, refused with a message while its margins leave no room.
    void OnOk();
    QPageLayout Chosen() const;

    std::unique_ptr<Ui::CPageSetupDialog> ui_;
    QPageLayout layout_;
};
