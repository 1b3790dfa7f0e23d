#include "app/tray/tray_click_machine.h"

#include "app/shell/failure_log.h"

#include <memory>
#include <stdexcept>

TrayClickMachine::TrayClickMachine(Scheduler &timers, Actions actions)
    : m_timers(timers)
    , m_actions(std::move(actions))
{ }

TrayClickMachine::~TrayClickMachine()
{
    *m_alive = false;
    m_clickTimer.cancel();
}

void TrayClickMachine::press()
{
    if (m_actionRunning)
        return;
    if (m_clickPending) {
        m_clickPending = false;
        m_clickTimer.cancel();
        (void)runTrayAction(m_actions.showFullWindow);
        return;
    }
    // Whether the popup showed when the user pressed, not when the timer fires: where the
    // press itself takes the focus from the popup (which then dismisses itself), the toggle
    // must not bring it straight back.
    const bool wasShowing = m_actions.popupShowing();
    m_clickPending = true;
    std::weak_ptr<bool> alive = m_alive;
    m_clickTimer = m_timers.schedule(doubleClickWindow, [this, alive, wasShowing] {
        if (alive.expired())
            return;
        m_clickPending = false;
        (void)runTrayAction(wasShowing ? m_actions.dismissPopup : m_actions.showPopup);
    });
}

QCoro::Task<void> TrayClickMachine::runTrayAction(Action action)
{
    std::weak_ptr<bool> alive = m_alive;
    m_actionRunning = true;
    try {
        co_await action();
    } catch (const std::exception &error) {
        // Nothing is shown to the user; the next press works again.
        logFailure("Azione del tray non riuscita", error);
    }
    if (!alive.expired())
        m_actionRunning = false;
}
