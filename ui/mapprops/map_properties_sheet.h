// The modal tabbed dialog of a map's properties: the pages in the order added, OK and Cancel,
// no Help button. Leaving a page, or confirming the sheet, asks the page first.
#pragma once

#include <QDialog>

#include <memory>
#include <vector>

class CMapPropertiesPage;

namespace Ui {
class CMapPropertiesSheet;
}

class CMapPropertiesSheet : public QDialog {
    Q_OBJECT

public:
    CMapPropertiesSheet(const QString& caption, QWidget* parent, int firstPage);
    ~CMapPropertiesSheet() override;

    // The page's tab shows its window title; the sheet does not own the page's object.
    void AddPage(CMapPropertiesPage& page);
    int GetPageCount() const { return static_cast<int>(pages_.size()); }
    // Switches to the page as a click on its tab does: refused when the current page says no.
    bool SetActivePage(int index);
    int GetActiveIndex() const;
    bool WasShown(int index) const { return shown_.at(static_cast<std::size_t>(index)); }

    // Shows the first page, then runs; QDialog::Accepted after OK.
    int exec() override;
    // OK: the current page is asked, then every page that was shown takes its values.
    void accept() override;

private:
    void OnCurrentChanged(int index);
    void Activate(int index);

    std::unique_ptr<Ui::CMapPropertiesSheet> ui_;
    std::vector<CMapPropertiesPage*> pages_;
    std::vector<bool> shown_;
    int firstPage_;
    int current_ = -1;
    bool reverting_ = false;
};
