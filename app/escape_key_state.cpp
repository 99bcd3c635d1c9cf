/*
 * Counts Escape presses and tracks whether the key is held, by watching the events Qt delivers to
 * the application's objects; events are passed on as QObject decides.
 */
#include "app/escape_key_state.h"

#include <QCoreApplication>
#include <QKeyEvent>

CEscapeKeyTracker::CEscapeKeyTracker()
{
    // The application object must exist before the tracker is made.
    QCoreApplication::instance()->installEventFilter(this);
}

CEscapeKeyTracker::~CEscapeKeyTracker()
{
    // The application may already be gone when the tracker is destroyed.
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
}

bool CEscapeKeyTracker::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            // A press arrives as a shortcut override and a key press; a held key repeats them.
            presses_ += down_ ? 0 : 1;
            down_ = true;
        }
        break;
    case QEvent::KeyRelease: {
        auto* key = static_cast<QKeyEvent*>(event);
        // An auto-repeat release must not clear the flag, or the next repeat would count as a new
        // press.
        if (key->key() == Qt::Key_Escape && !key->isAutoRepeat())
            down_ = false;
        break;
    }
    case QEvent::ApplicationDeactivate:
        // Once another program has the keyboard, the release may never arrive here.
        down_ = false;
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
