// A status bar of text panes, one of which may be the progress pane: a bar filled in proportion
// to a value from 0 to 100 with a text over it. The main frame's status bar and its
// information bar are both of this kind.
#pragma once

#include <QElapsedTimer>
#include <QLabel>
#include <QStatusBar>
#include <QTimer>

#include <span>
#include <vector>

// The painted progress pane. A burst of progress values repaints it at most ten times a
// second; the last value is always shown.
class CProgressPane : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMinimumRepaintMs = 100;
    static constexpr QRgb kBarColor = 0xFF00FFFF; // cyan

    explicit CProgressPane(QWidget* parent = nullptr);

    void SetProgress(int value, const QString& text);
    int Value() const { return value_; }
    const QString& Text() const { return text_; }
    int PaintCount() const { return paintCount_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void ScheduleRepaint();

    int value_ = 0;
    QString text_;
    QTimer throttle_;
    bool pending_ = false;
    int paintCount_ = 0;
};

struct StatusPaneSpec {
    int width = 0; // pixels at 96 dpi
    bool stretch = false;
};

class CProgressStatusBar : public QStatusBar {
    Q_OBJECT
public:
    explicit CProgressStatusBar(QWidget* parent = nullptr);

    // Set before the panes are made; the information bar has no size grip.
    void SetGripAllowed(bool allowed);
    // Makes the panes, the one of progressIndex (if any) the progress pane.
    void CreatePanes(std::span<const StatusPaneSpec> panes, int progressIndex = -1);
    void SetProgress(int value, const std::string& text);

    int PaneCount() const { return static_cast<int>(panes_.size()); }
    void SetPaneText(int index, const QString& text);
    QString PaneText(int index) const;
    // The pane's widget; none for an index out of range.
    QWidget* Pane(int index) const;
    CProgressPane* ProgressPane() const { return progress_; }

private:
    bool gripAllowed_ = true;
    std::vector<QWidget*> panes_;
    CProgressPane* progress_ = nullptr;
};
