/*
 * Holds the two timeouts in memory, backed by decimal texts in the secure store and limited to the
 * fixed tables below. The constructor starts load(), which replaces a default only with a stored
 * value found in its table. The setters check the same tables and go through store(), which marks
 * the value as set so that a load still running does not undo it.
 */
#include "app/state/timeout_preferences.h"

#include "app/shell/failure_log.h"

#include <algorithm>
#include <array>
#include <optional>

namespace {

struct Choice
{
    int seconds;
    const char *label;
};

// The header's defaults, 300 and 30, must stay in these tables, or the drop-downs would have no
// entry for the value in force. Dropping a choice sends devices that stored it back to the
// default.
constexpr std::array idleChoices {Choice {60, "1 minuto"}, Choice {120, "2 minuti"}, Choice {300, "5 minuti"},
    Choice {900, "15 minuti"}, Choice {1800, "30 minuti"}, Choice {3600, "60 minuti"}};
constexpr std::array clipboardChoices {Choice {10, "10 secondi"}, Choice {20, "20 secondi"}, Choice {30, "30 secondi"},
    Choice {60, "60 secondi"}, Choice {120, "120 secondi"}};

template<std::size_t N> QVariantList optionsOf(const std::array<Choice, N> &choices)
{
    QVariantList options;
    for (const Choice &choice : choices) {
        options.append(QVariantMap {
            {QStringLiteral("value"), choice.seconds}, {QStringLiteral("label"), QString::fromUtf8(choice.label)}});
    }
    return options;
}

template<std::size_t N> bool isChoice(const std::array<Choice, N> &choices, int seconds)
{
    return std::any_of(choices.cbegin(), choices.cend(), [seconds](const Choice &c) { return c.seconds == seconds; });
}

// The stored text as one of the choices, or none (absent, not a number, not offered).
template<std::size_t N>
std::optional<int> choiceOf(const std::array<Choice, N> &choices, const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    // toInt() gives 0 for text that is no number, so the flag tells that apart from a real 0.
    // "900" gives 900 for the idle lock, while "45" is a number but not offered and gives none.
    bool number = false;
    const int seconds = text->toInt(&number);
    if (!number || !isChoice(choices, seconds))
        return std::nullopt;
    return seconds;
}

} // namespace

TimeoutPreferences::TimeoutPreferences(std::unique_ptr<SecureStorageService> storage, QObject *parent)
    : QObject(parent)
    , m_storage(std::move(storage))
{
    (void)load();
}

QCoro::Task<void> TimeoutPreferences::load()
{
    // Both asked at once: the secure store answers in order.
    QCoro::Task<std::optional<QString>> idle = m_storage->read(idleLockKey);
    QCoro::Task<std::optional<QString>> clipboard = m_storage->read(clipboardClearKey);
    try {
        const std::optional<int> stored = choiceOf(idleChoices, co_await std::move(idle));
        // A choice made while the read was on its way is newer than what the read found.
        if (stored && !m_idleSet)
            m_idleLockSeconds = *stored;
    } catch (const std::exception &error) {
        logFailure("Tempo di blocco automatico non leggibile dallo storage", error);
    }
    // A separate try, so a failed idle read does not cost the clipboard value.
    try {
        const std::optional<int> stored = choiceOf(clipboardChoices, co_await std::move(clipboard));
        if (stored && !m_clipboardSet)
            m_clipboardClearSeconds = *stored;
    } catch (const std::exception &error) {
        logFailure("Tempo di pulizia degli appunti non leggibile dallo storage", error);
    }
    // Reached after failed reads too: loaded means the attempt is over, and one signal covers both
    // values.
    m_loaded = true;
    emit changed();
}

QVariantList TimeoutPreferences::idleLockOptions()
{
    return optionsOf(idleChoices);
}

QVariantList TimeoutPreferences::clipboardClearOptions()
{
    return optionsOf(clipboardChoices);
}

bool TimeoutPreferences::isIdleLockChoice(int seconds)
{
    return isChoice(idleChoices, seconds);
}

bool TimeoutPreferences::isClipboardClearChoice(int seconds)
{
    return isChoice(clipboardChoices, seconds);
}

QCoro::Task<void> TimeoutPreferences::setIdleLockSeconds(int seconds)
{
    if (isIdleLockChoice(seconds))
        co_await store(idleLockKey, m_idleLockSeconds, m_idleSet, seconds);
}

QCoro::Task<void> TimeoutPreferences::setClipboardClearSeconds(int seconds)
{
    if (isClipboardClearChoice(seconds))
        co_await store(clipboardClearKey, m_clipboardClearSeconds, m_clipboardSet, seconds);
}

QCoro::Task<void> TimeoutPreferences::store(QString key, int &value, bool &set, int seconds)
{
    // Both references are to members of this object, and both are set before the write suspends.
    // If 900 is chosen while load() waits for a stored 300, load() finds the flag raised and 900
    // stays.
    value = seconds;
    set = true;
    co_await m_storage->write(key, QString::number(seconds));
    emit changed();
}
