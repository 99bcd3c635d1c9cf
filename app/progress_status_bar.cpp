/*
 * Lays out a row of panes, text labels and possibly one painted bar, and routes texts and values
 * to them by index. CreatePanes fills the list that the indexed calls look up, so before it those
 * calls find nothing. A progress value is clamped, compared with the one held and stored at once,
 * while its painting may wait for a timer; paintEvent then draws whatever is stored at that
 * moment.
 */
#include "app/progress_status_bar.h"

#include <QPainter>

#include <algorithm>

namespace {

// The fraction of the pane's width per unit of value.
constexpr double kFractionPerUnit = 0.01;

int ScaledWidth(const QWidget& widget, int width)
{
    // A screen that reports less than 96 dpi counts as 96, so a pane is not scaled below its given
    // width: 100 becomes 150 at 144 dpi and stays 100 at 72.
    return width * std::max(widget.logicalDpiX(), 96) / 96;
}

// A text pane that asks for its width, or for the width of the widest text it has shown when
// that is more, without insisting on it, so that the bars never keep the window from getting
// narrower. It does not shrink back, so that it keeps still while its texts change.
class CTextPane : public QLabel {
public:
    CTextPane(int width, QWidget* parent)
        : QLabel(parent)
        , width_(width)
    {
        // Without this QLabel would guess the format and could render a text with tags in it as
        // rich text.
        setTextFormat(Qt::PlainText);
        setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    }
    void SetText(const QString& text)
    {
        setText(text);
        // The base class is asked because the override below returns width_ itself, which could
        // not exceed width_.
        const int needed = QLabel::sizeHint().width();
        if (needed > width_) {
            width_ = needed;
            updateGeometry();
        }
    }
    QSize sizeHint() const override { return {width_, QLabel::sizeHint().height()}; }
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

private:
    int width_;
};

} // namespace

CProgressPane::CProgressPane(QWidget* parent)
    : QWidget(parent)
{
    throttle_.setSingleShot(true);
    throttle_.setInterval(kMinimumRepaintMs);
    connect(&throttle_, &QTimer::timeout, this, [this] {
        // A change that came during the interval is painted now, and the timer runs again to hold
        // back the next one. With nothing pending the timer stays stopped, so the next change is
        // painted at once.
        if (pending_) {
            pending_ = false;
            update();
            throttle_.start();
        }
    });
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
}

void CProgressPane::SetProgress(int value, const QString& text)
{
    value = std::clamp(value, 0, 100);
    if (value == value_ && text == text_)
        return;
    value_ = value;
    text_ = text;
    ScheduleRepaint();
}

void CProgressPane::ScheduleRepaint()
{
    // With changes at 0, 30 and 60 ms, the first asks for a repaint at once, the others only set
    // pending_, and the timeout at 100 ms asks for one repaint that shows the last.
    if (throttle_.isActive()) {
        pending_ = true;
        return;
    }
    update();
    throttle_.start();
}

void CProgressPane::paintEvent(QPaintEvent*)
{
    ++paintCount_;
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    QRect item = rect().adjusted(1, 1, -1, -1);
    if (value_ > 0) {
        // In a pane 102 pixels wide the item starts at 1 and is 100 wide; value 50 gives right =
        // 51, and the fill covers pixels 1 to 50, since both corners of the QRect belong to it.
        int right = static_cast<int>(item.left() + value_ * kFractionPerUnit * item.width());
        painter.fillRect(
            QRect(QPoint(item.left(), item.top()), QPoint(right - 1, item.bottom())), QColor(kBarColor));
    }
    if (!text_.isEmpty()) {
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(
            item.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text_);
    }
}

CProgressStatusBar::CProgressStatusBar(QWidget* parent)
    : QStatusBar(parent)
{
}

void CProgressStatusBar::SetGripAllowed(bool allowed)
{
    gripAllowed_ = allowed;
    setSizeGripEnabled(allowed);
}

void CProgressStatusBar::CreatePanes(std::span<const StatusPaneSpec> panes, int progressIndex)
{
    setSizeGripEnabled(gripAllowed_);
    for (std::size_t i = 0; i < panes.size(); ++i) {
        int width = ScaledWidth(*this, panes[i].width);
        QWidget* pane = nullptr;
        if (static_cast<int>(i) == progressIndex) {
            progress_ = new CProgressPane(this);
            progress_->setFixedWidth(width);
            pane = progress_;
        } else {
            pane = new CTextPane(width, this);
        }
        // Stretching panes go to the left part of the bar and the others to the right, so the
        // order on screen can differ from that of the specs; panes_ keeps the order of the specs,
        // which the indexes follow.
        if (panes[i].stretch)
            addWidget(pane, 1);
        else
            addPermanentWidget(pane);
        panes_.push_back(pane);
    }
}

void CProgressStatusBar::SetProgress(int value, const std::string& text)
{
    if (progress_)
        progress_->SetProgress(value, QString::fromStdString(text));
}

void CProgressStatusBar::SetPaneText(int index, const QString& text)
{
    if (index < 0 || index >= PaneCount())
        return;
    // CTextPane has no Q_OBJECT, so qobject_cast cannot be used for it. The progress pane keeps
    // its value and takes only the new text.
    if (auto* pane = dynamic_cast<CTextPane*>(panes_[index]))
        pane->SetText(text);
    else if (panes_[index] == progress_)
        progress_->SetProgress(progress_->Value(), text);
}

QString CProgressStatusBar::PaneText(int index) const
{
    if (index < 0 || index >= PaneCount())
        return {};
    if (auto* label = qobject_cast<QLabel*>(panes_[index]))
        return label->text();
    return panes_[index] == progress_ ? progress_->Text() : QString();
}

QWidget* CProgressStatusBar::Pane(int index) const
{
    return index >= 0 && index < PaneCount() ? panes_[index] : nullptr;
}
