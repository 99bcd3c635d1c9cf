// The mouse on the real map view, as a user moves it: presses, releases and double clicks by
// QTest, and moves delivered as the window system delivers them (with or without a button down).
#pragma once

#include "app/view/map_view.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

namespace tooltest {

class Mouse {
public:
    explicit Mouse(CMapView& view)
        : view_(view)
    {
    }

    Mouse& Press(QPoint at, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers keys = {})
    {
        buttons_ |= button;
        QTest::mousePress(&view_, button, keys, at);
        return *this;
    }
    Mouse& Release(QPoint at, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers keys = {})
    {
        buttons_ &= ~button;
        QTest::mouseRelease(&view_, button, keys, at);
        return *this;
    }
    Mouse& Click(QPoint at, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers keys = {})
    {
        return Press(at, button, keys).Release(at, button, keys);
    }
    // The second click of a double click: the double-click event and its release.
    Mouse& SecondClick(QPoint at, Qt::KeyboardModifiers keys = {})
    {
        QTest::mouseDClick(&view_, Qt::LeftButton, keys, at);
        buttons_ &= ~Qt::LeftButton;
        QTest::mouseRelease(&view_, Qt::LeftButton, keys, at);
        return *this;
    }
    Mouse& Move(QPoint at, Qt::KeyboardModifiers keys = {})
    {
        QMouseEvent move(QEvent::MouseMove, at, view_.mapToGlobal(at), Qt::NoButton, buttons_, keys);
        QApplication::sendEvent(&view_, &move);
        return *this;
    }
    // Moves in steps from one point to another, the button as it is.
    Mouse& Drag(QPoint from, QPoint to, int steps = 8)
    {
        for (int i = 1; i <= steps; ++i)
            Move(from + (to - from) * i / steps);
        return *this;
    }
    Mouse& Key(Qt::Key key)
    {
        QTest::keyClick(&view_, key);
        return *this;
    }

private:
    CMapView& view_;
    Qt::MouseButtons buttons_;
};

} // namespace tooltest
