// CTipWindow: the small yellow window with one line of text beside the mouse, in which the
// tools show lengths and the names of objects. It shows after a short delay, follows the
// mouse once shown, stays on the screen at its edges, never takes the focus, and hides once
// its map window is no longer the active window.
#pragma once

#include <QTimer>
#include <QWidget>

class CMapView;

class CTipWindow : public QWidget {
    Q_OBJECT

public:
    static constexpr int kDefaultShowDelay = 250;
    static constexpr int kToolShowDelay = 100;
    // While shown, whether its map window is still active is checked this often.
    static constexpr int kWatchInterval = 1000;

    CTipWindow();

    // Shows the text near the screen point (after the delay unless already shown).
    void ShowAt(QPoint screenPoint, const QString& text, CMapView* owner, int value = 0);
    void Hide();
    void HideAndReset();
    // Hidden, and show requests ignored until Resume.
    void Suspend();
    void Resume() { suspended_ = false; }
    void SetShowDelay(int milliseconds) { showDelay_ = milliseconds; }
    int GetShowDelay() const { return showDelay_; }
    bool IsShown() const { return shown_; }
    bool IsSuspended() const { return suspended_; }
    const QString& GetText() const { return text_; }
    int GetValue() const { return value_; }
    // The height of the line, from the shared font.
    static int LineHeight();

    // 2: the timer runs already; 1: no delay, no timer; 0: started.
    int SetDelayTimer(int milliseconds);
    void StartDelay();
    void KillDelayTimer();

protected:
    void paintEvent(QPaintEvent* event) override;

private Q_SLOTS:
    void OnTimer();

private:
    void SetText(const QString& text);
    QPoint PlaceOnScreen(QPoint screenPoint) const;
    bool OwnerCanUseMap() const;
    void ShowWatched();

    QTimer timer_;
    int showDelay_ = kDefaultShowDelay;
    bool shown_ = false;
    bool suspended_ = false;
    bool timerRunning_ = false;
    int value_ = 0;
    CMapView* owner_ = nullptr;
    QString text_;
};
