// Whether Escape is held down, and how often it was pressed, for the cancel test of long
// operations: a press between two looks of the test counts as well as a key still held. Qt has
// no asynchronous key state, so an application-wide event filter follows Escape's presses and
// releases (auto repeats ignored) and forgets a held key when the program loses the keyboard.
// Tests drive it with key events or replace it by their own IKeyState.
#pragma once

#include <QObject>

class IKeyState {
public:
    virtual ~IKeyState() = default;
    virtual bool IsEscapeDown() const = 0;
    // The presses of Escape so far; a key held down counts once.
    virtual unsigned EscapePresses() const = 0;
};

class CEscapeKeyTracker : public QObject, public IKeyState {
    Q_OBJECT
public:
    // Installs itself on the application.
    CEscapeKeyTracker();
    ~CEscapeKeyTracker() override;

    bool IsEscapeDown() const override { return down_; }
    unsigned EscapePresses() const override { return presses_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool down_ = false;
    unsigned presses_ = 0;
};
