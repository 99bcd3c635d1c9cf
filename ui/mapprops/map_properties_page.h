// A page of the map properties sheet. The sheet initialises a page the first time it is shown,
// asks it before it is left (also when the sheet is confirmed on it), and lets every page that
// was shown take its last values when the sheet ends with OK. A page that was never shown keeps
// the values it was handed.
#pragma once

#include <QWidget>

class CMapPropertiesPage : public QWidget {
    Q_OBJECT

public:
    using QWidget::QWidget;
    ~CMapPropertiesPage() override;

    // The first time the page is shown: the controls get their values.
    virtual void OnInitDialog() { }
    // Each time the page becomes the current one.
    virtual void OnSetActive() { }
    // Whether the page may be left; a page that says no has told the user why.
    virtual bool OnKillActive() { return true; }
    // The sheet ends with OK: the page takes its values; false (having told the user why) keeps
    // the sheet open on the page.
    virtual bool OnOK() { return true; }
};
