/*
 * Turns ISO 8601 texts into microseconds since 1970 and back into local text. A Cursor moves over
 * the text once, left to right, while parseFields collects date, time, fraction and offset and
 * gives up at the first part that does not fit. With an offset the instant is worked out by plain
 * integer arithmetic; without one QDateTime applies the local zone's rules. Microseconds are
 * carried beside QDateTime, which holds only milliseconds.
 */
#include "core/vault/iso_instant.h"

#include <QDate>
#include <QTime>

#include <cstdlib>

namespace {

constexpr qint64 kMicrosPerSecond = 1000000;
constexpr qint64 kSecondsPerDay = 86400;

// Walks the text one character at a time; every read checks the end first.
class Cursor
{
public:
    explicit Cursor(QStringView text)
        : m_text(text)
    { }

    bool atEnd() const { return m_pos >= m_text.size(); }
    bool peekIs(char16_t c) const { return !atEnd() && m_text.at(m_pos) == QChar(c); }
    bool peekIsDigit() const { return !atEnd() && m_text.at(m_pos) >= u'0' && m_text.at(m_pos) <= u'9'; }

    bool skip(char16_t c)
    {
        if (!peekIs(c))
            return false;
        ++m_pos;
        return true;
    }

    // Exactly `count` ASCII digits as a number.
    std::optional<int> digits(int count)
    {
        int value = 0;
        for (int i = 0; i < count; ++i) {
            if (!peekIsDigit())
                return std::nullopt;
            // Digits already read stay consumed when a later one is missing; that does no harm,
            // because parseFields then refuses the whole text.
            value = value * 10 + (m_text.at(m_pos++).unicode() - u'0');
        }
        return value;
    }

    // A further two-digit field no greater than `max`, after an optional ":". Absent when
    // no digit follows; a ":" with no digits after it, or a value above `max`, is bad.
    struct Field
    {
        bool ok = true;
        std::optional<int> value;
    };
    Field colonField(int max)
    {
        const bool colon = skip(u':');
        // No colon and no digit means an absent field with the cursor unmoved: in "14Z" the
        // minutes are absent and "Z" is left for the zone.
        if (!peekIsDigit())
            return {!colon, std::nullopt};
        const auto value = digits(2);
        if (!value || *value > max)
            return {false, std::nullopt};
        return {true, value};
    }

    // One or more digits as microseconds: the first six count, the rest are dropped.
    std::optional<qint64> fraction()
    {
        if (!peekIsDigit())
            return std::nullopt;
        qint64 micros = 0;
        int used = 0;
        while (peekIsDigit()) {
            const int digit = m_text.at(m_pos++).unicode() - u'0';
            if (used < 6) {
                micros = micros * 10 + digit;
                ++used;
            }
        }
        // Scales a short fraction up to six digits: "5" becomes 500000, while "1234567" has
        // already stopped at 123456.
        for (; used < 6; ++used)
            micros *= 10;
        return micros;
    }

private:
    QStringView m_text;
    qsizetype m_pos = 0;
};

// Days from 1970-01-01 to a proleptic Gregorian date (H. Hinnant's days_from_civil).
qint64 daysFromCivil(int year, int month, int day)
{
    // Years are counted from March, so a leap day falls at the end of its year and January and
    // February belong to the year before. For 1970-01-01 the year becomes 1969, giving era 4, year
    // of era 369, day of year 306 and day of era 135080; 4 * 146097 + 135080 - 719468 is 0.
    year -= month <= 2;
    const qint64 era = (year >= 0 ? year : year - 399) / 400;
    const qint64 yearOfEra = year - era * 400;
    const qint64 dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const qint64 dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

struct Fields
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    qint64 micros = 0;
    std::optional<int> offsetSeconds; // none: local time
};

std::optional<Fields> parseFields(QStringView text)
{
    Cursor in(text);
    Fields f;
    const auto year = in.digits(4);
    if (!year)
        return std::nullopt;
    in.skip(u'-');
    const auto month = in.digits(2);
    if (!month)
        return std::nullopt;
    in.skip(u'-');
    const auto day = in.digits(2);
    if (!day)
        return std::nullopt;
    f.year = *year;
    f.month = *month;
    f.day = *day;
    // Also refuses year 0000, which QDate does not have, so the day arithmetic later gets only
    // real dates.
    if (!QDate::isValid(f.year, f.month, f.day))
        return std::nullopt;
    if (in.atEnd())
        return f;

    // Short-circuiting takes just one separator; a second space would then fail as an hour digit.
    if (!in.skip(u'T') && !in.skip(u't') && !in.skip(u' '))
        return std::nullopt;
    const auto hour = in.digits(2);
    if (!hour || *hour > 23)
        return std::nullopt;
    f.hour = *hour;
    const auto minute = in.colonField(59);
    if (!minute.ok)
        return std::nullopt;
    // Each finer part is looked for only after the coarser one was found, so "14.5" has no place
    // for its fraction and is refused by the end check below.
    if (minute.value) {
        f.minute = *minute.value;
        const auto second = in.colonField(59);
        if (!second.ok)
            return std::nullopt;
        if (second.value) {
            f.second = *second.value;
            if (in.skip(u'.') || in.skip(u',')) {
                const auto micros = in.fraction();
                if (!micros)
                    return std::nullopt;
                f.micros = *micros;
            }
        }
    }

    const bool spaceBeforeZone = in.skip(u' ');
    if (in.skip(u'Z') || in.skip(u'z')) {
        f.offsetSeconds = 0;
    } else if (in.peekIs(u'+') || in.peekIs(u'-')) {
        // The sign covers hours and minutes together: "-0330" gives -(3 * 3600 + 30 * 60) =
        // -12600.
        const int sign = in.skip(u'-') ? -1 : 1;
        in.skip(u'+');
        const auto hours = in.digits(2);
        if (!hours || *hours > 23)
            return std::nullopt;
        const auto minutes = in.colonField(59);
        if (!minutes.ok)
            return std::nullopt;
        f.offsetSeconds = sign * (*hours * 3600 + minutes.value.value_or(0) * 60);
    } else if (spaceBeforeZone) {
        // A space after the time must be followed by a zone, so a trailing space is refused.
        return std::nullopt;
    }
    // Leftover characters make the whole text unreadable instead of being ignored.
    if (!in.atEnd())
        return std::nullopt;
    return f;
}

} // namespace

std::optional<qint64> parseIsoInstant(QStringView text)
{
    const std::optional<Fields> f = parseFields(text);
    if (!f)
        return std::nullopt;
    const qint64 secondsOfDay = qint64(f->hour) * 3600 + f->minute * 60 + f->second;
    if (f->offsetSeconds) {
        // The written time is ahead of UTC by its offset, so the offset is subtracted:
        // 1970-01-01T01:00+01:00 gives 3600 - 3600 = 0.
        const qint64 seconds
            = daysFromCivil(f->year, f->month, f->day) * kSecondsPerDay + secondsOfDay - *f->offsetSeconds;
        return seconds * kMicrosPerSecond + f->micros;
    }
    // Local wall time: the platform's zone rules decide the offset (and resolve a time
    // that falls into a daylight-saving gap).
    const QDateTime local(QDate(f->year, f->month, f->day), QTime(f->hour, f->minute, f->second), Qt::LocalTime);
    // The fraction was left out of the QDateTime and is added here, so its last three digits
    // survive.
    return local.toMSecsSinceEpoch() * 1000 + f->micros;
}

std::optional<QDateTime> parseIsoDateTime(QStringView text)
{
    const std::optional<qint64> micros = parseIsoInstant(text);
    if (!micros)
        return std::nullopt;
    // Floor division, so instants before 1970 do not round towards zero.
    const qint64 millis = *micros >= 0 ? *micros / 1000 : -((-*micros + 999) / 1000);
    // For -1 microsecond the division gives -((1 + 999) / 1000) = -1 millisecond, not 0.
    return QDateTime::fromMSecsSinceEpoch(millis, Qt::LocalTime);
}

QString formatLocalIsoInstant(qint64 micros)
{
    // The remainder of a negative number is negative in C++, so it is shifted into 0 to 999999.
    // For -1 it is 999999, and taking that away leaves -1000000, exactly the second before 1970.
    const qint64 fraction = ((micros % 1000000) + 1000000) % 1000000;
    const QDateTime local = QDateTime::fromMSecsSinceEpoch((micros - fraction) / 1000, Qt::LocalTime);
    const int offset = local.offsetFromUtc();
    // The sign is written separately, so hours and minutes are split from the absolute value:
    // -12600 seconds is 210 minutes, printed as "-03:30".
    const int offsetMinutes = std::abs(offset) / 60;
    return local.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + u'.'
        + QStringLiteral("%1").arg(fraction, 6, 10, QLatin1Char('0')) + (offset < 0 ? u'-' : u'+')
        + QStringLiteral("%1:%2")
              .arg(offsetMinutes / 60, 2, 10, QLatin1Char('0'))
              .arg(offsetMinutes % 60, 2, 10, QLatin1Char('0'));
}
