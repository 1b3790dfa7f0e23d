#pragma once

#include "platform/scheduler.h"

#include <QCoroTask>

#include <chrono>
#include <functional>

// What a left press on the tray icon does. A single press toggles the compact popup once
// the double-click window has passed, so the popup never flashes before a double click,
// which opens the full window instead. While one of these actions runs (the window may be
// slow to un-minimise), further presses are dropped.
class TrayClickMachine
{
public:
    static constexpr std::chrono::milliseconds doubleClickWindow {400};

    using Action = std::function<QCoro::Task<void>()>;
    struct Actions
    {
        std::function<bool()> popupShowing;
        Action showPopup;
        Action dismissPopup;
        Action showFullWindow;
    };

    TrayClickMachine(Scheduler &timers, Actions actions);
    ~TrayClickMachine();
    TrayClickMachine(const TrayClickMachine &) = delete;
    TrayClickMachine &operator=(const TrayClickMachine &) = delete;

    // A left press on the icon (Qt reports the second press of a double click apart; both
    // arrive here).
    void press();
    bool actionRunning() const { return m_actionRunning; }

private:
    QCoro::Task<void> runTrayAction(Action action);

    Scheduler &m_timers;
    Actions m_actions;
    bool m_clickPending = false;
    ScheduledCall m_clickTimer;
    bool m_actionRunning = false;
    // Cleared on destruction, so a timer or an action finishing late touches nothing.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
