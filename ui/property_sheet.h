// A tabbed settings dialog: pages on tabs with OK and Cancel. A page is set up the first time it
// is shown, and asked before it is left (for another tab, or by OK while it is the current one):
// a page that refuses keeps the user on it. Pages never shown keep what they were loaded with.
#pragma once

#include <QDialog>
#include <QWidget>

#include <memory>
#include <vector>

class QTabWidget;
class QDialogButtonBox;

namespace Ui {
class PropertySheet;
}

class CPropertyPage : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    bool WasShown() const { return shown_; }

    // The first time the page becomes current: its members go into its controls.
    virtual void OnFirstShow() { }
    // The page is about to be left or the sheet confirmed: reads its controls back and checks
    // them; false keeps the page current (with the focus on the field at fault).
    virtual bool OnKillActive() { return true; }

private:
    friend class CPropertySheet;
    bool shown_ = false;
};

class CPropertySheet : public QDialog {
    Q_OBJECT
public:
    explicit CPropertySheet(const QString& caption, QWidget* parent = nullptr);
    ~CPropertySheet() override;

    // The sheet takes the page into its tab widget (Qt's parent owns it).
    void AddPage(CPropertyPage* page, const QString& title);
    // The page shown when the sheet opens.
    void SetStartPage(int index);
    int CurrentPageIndex() const;
    int PageCount() const;
    CPropertyPage* Page(int index) const;
    // Makes another page current, as a click on its tab does: false when the current page refuses.
    bool SelectPage(int index);

    QTabWidget* Tabs() const;
    QDialogButtonBox* Buttons() const;

Q_SIGNALS:
    // A page became current through the tabs.
    void pageSelected(int index);

public Q_SLOTS:
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OnTabChanged(int index);
    void ShowFirstTime(int index);

    std::unique_ptr<Ui::PropertySheet> ui_;
    int current_ = -1;
};
