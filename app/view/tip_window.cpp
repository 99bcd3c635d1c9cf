/*
 * Shows a one-line tip near a screen point, driven by a single one-shot timer that serves two
 * purposes. ShowAt stores the owner, text and place, then shows the window at once if shown_ is
 * set, or else starts the delay. When the timer fires, shown_ tells OnTimer whether the delay has
 * ended or the owner's window is due for its regular check. Hide leaves shown_ as it is, while
 * HideAndReset and Suspend clear it, so the next tip waits for the delay again.
 */
#include "app/view/tip_window.h"

#include "app/view/map_view.h"
#include "platform/messages/message_ids.h"
#include "platform/messages/resource_text.h"
#include "platform/text/profile_font_text.h"

#include <QCursor>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QSettings>

#include <algorithm>

namespace {

// The profile's font of the tip, and the default face when it has none.
constexpr const char* kTipFontKey = "View/TipFont";
constexpr int kDefaultTipPoints = 8;
constexpr int kMaxFaceLength = 31;
const QColor kTipColour(255, 255, 112);
// The borders the line and the width reserve, in pixels.
constexpr int kBorderAllowance = 6;
// The tip sits this share of a cursor's width to the right of the point, and this far above.
constexpr int kCursorWidth = 32;
constexpr int kCursorShare = 6;
constexpr int kAboveCursor = 2;

// Tries the profile entry, then the resource string, then Qt's default font. Only the profile's
// point size is used, raised to at least 1 because Qt accepts no smaller one; the resource
// supplies just the face.
QFont MakeTipFont()
{
    int points = 0, charSet = 0;
    std::string face;
    const std::string entry = QSettings().value(kTipFontKey).toString().toStdString();
    if (!entry.empty() && ParseFontSpec(entry, points, face, charSet)) {
        QFont font(QString::fromStdString(face).left(kMaxFaceLength));
        font.setPointSize(std::max(points, 1));
        return font;
    }
    if (ParseFontSpec(LoadResourceString(kMsgTipFont), points, face, charSet)) {
        QFont font(QString::fromStdString(face).left(kMaxFaceLength));
        font.setPointSize(kDefaultTipPoints);
        return font;
    }
    return QFont();
}

// Shared by every tip window of the run.
const QFont& TipFont()
{
    // Built on the first call, so a profile entry changed later has no effect until the next run.
    static const QFont font = MakeTipFont();
    return font;
}

} // namespace

CTipWindow::CTipWindow()
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setFont(TipFont());
    QPalette colours = palette();
    colours.setColor(QPalette::Window, kTipColour);
    colours.setColor(QPalette::WindowText, Qt::black);
    setPalette(colours);
    setAutoFillBackground(true);
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &CTipWindow::OnTimer);
}

int CTipWindow::LineHeight()
{
    const QFontMetrics metrics(TipFont());
    return kBorderAllowance + metrics.leading() + metrics.height();
}

void CTipWindow::SetText(const QString& text)
{
    text_ = text;
    resize(kBorderAllowance + QFontMetrics(TipFont()).horizontalAdvance(text), LineHeight());
    update();
}

QPoint CTipWindow::PlaceOnScreen(QPoint at) const
{
    QPoint place(at.x() + kCursorWidth / kCursorShare, at.y() - LineHeight() - kAboveCursor);
    const QScreen* screen = QGuiApplication::screenAt(at);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return place;
    const QRect area = screen->geometry();
    // On a screen 1920 wide, a tip 100 wide for x 1900 would start at 1900 + 32 / 6 = 1905 and is
    // moved back to 1919 + 1 - 100 = 1820. The outer max lets the left edge win when the tip is
    // wider than the screen.
    place.setX(std::max(std::min(place.x(), area.right() + 1 - width()), area.left()));
    place.setY(std::max(std::min(place.y(), area.bottom() + 1 - height()), area.top()));
    return place;
}

bool CTipWindow::OwnerCanUseMap() const
{
    return owner_ && owner_->CanUseMap();
}

void CTipWindow::ShowAt(QPoint screenPoint, const QString& text, CMapView* owner, int value)
{
    if (suspended_)
        return;
    owner_ = owner;
    // This is QWidget's hide, not Hide, which would also stop a running delay or watch.
    hide();
    // Sets the window's size too, which PlaceOnScreen needs for keeping the tip on the screen.
    SetText(text);
    move(PlaceOnScreen(screenPoint));
    value_ = value;
    if (shown_ && OwnerCanUseMap())
        show();
    else
        StartDelay();
}

int CTipWindow::SetDelayTimer(int milliseconds)
{
    // A running timer is not restarted, so the delay counts from the first request even if ShowAt
    // keeps replacing the text while the mouse moves.
    if (timerRunning_)
        return 2;
    if (milliseconds <= 0)
        return 1;
    timer_.start(milliseconds);
    timerRunning_ = true;
    return 0;
}

void CTipWindow::StartDelay()
{
    if (SetDelayTimer(showDelay_) == 1 && OwnerCanUseMap())
        ShowWatched();
}

void CTipWindow::ShowWatched()
{
    show();
    shown_ = true;
    // The timer fires once only, so each check that finds the owner's window active comes back
    // here to start the next.
    timer_.start(kWatchInterval);
    timerRunning_ = true;
}

void CTipWindow::KillDelayTimer()
{
    timer_.stop();
    timerRunning_ = false;
}

void CTipWindow::Hide()
{
    hide();
    KillDelayTimer();
}

void CTipWindow::HideAndReset()
{
    Hide();
    shown_ = false;
}

void CTipWindow::Suspend()
{
    Hide();
    suspended_ = true;
    shown_ = false;
}

void CTipWindow::OnTimer()
{
    // Read before KillDelayTimer clears it.
    const bool delayRan = timerRunning_;
    KillDelayTimer();
    if (shown_) {
        if (owner_ && owner_->window()->isActiveWindow())
            ShowWatched();
        else
            HideAndReset();
        return;
    }
    if (!delayRan || !OwnerCanUseMap())
        return;
    // The mouse may have left the map during the delay, in which case the tip does not appear.
    const QPoint pointer = owner_->mapFromGlobal(QCursor::pos());
    if (owner_->rect().contains(pointer))
        ShowWatched();
}

void CTipWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(TipFont());
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(rect(), Qt::AlignCenter, text_);
    painter.setPen(Qt::black);
    // A one-pixel outline reaches one pixel beyond the rectangle's width and height, so without
    // the adjustment the right and bottom borders would fall outside the window.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
