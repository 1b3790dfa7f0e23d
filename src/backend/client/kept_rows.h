#pragma once

#include "backend/client/live_rows.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <utility>
#include <exception>
#include <optional>

// A LiveRows list held as records: each row converted as it arrives. A row that does not
// convert keeps its place (as a default record) with its failure beside it, so the list
// reads as failed until a later change mends or removes that row, as a list of JSON rows
// converted whole would.
template<typename Row> class KeptRows final : public LiveRows::Keeper
{
public:
    // Throws (a std::exception) for a row it cannot convert; the message names no value.
    using Convert = Row (*)(const QJsonObject &);

    explicit KeptRows(Convert convert)
        : m_convert(convert)
    { }

    const QList<Row> &rows() const { return m_rows; }
    // The first failure of a row in the list ("Exception: ..."), none when every row converted.
    std::optional<QString> failure() const
    {
        return m_failures.isEmpty() ? std::nullopt : std::optional<QString>(m_failures.first().second);
    }
    // The failure of the row at `index`, if it did not convert.
    std::optional<QString> failureAt(qsizetype index) const
    {
        for (const auto &[key, text] : m_failures) {
            if (key == m_keys.at(index))
                return text;
        }
        return std::nullopt;
    }

    void replaceAll(const QJsonArray &rows, const QString &primaryKey) override
    {
        m_rows.clear();
        m_keys.clear();
        m_failures.clear();
        m_rows.reserve(rows.size());
        m_keys.reserve(rows.size());
        for (const QJsonValue &value : rows) {
            const QJsonObject row = value.toObject();
            m_keys.append(row.value(primaryKey));
            m_rows.append(convertNoted(m_keys.last(), row));
        }
    }

    void put(const QJsonValue &key, const QJsonObject &row) override
    {
        forget(key);
        Row converted = convertNoted(key, row);
        const qsizetype index = m_keys.indexOf(key);
        if (index >= 0) {
            m_rows[index] = std::move(converted);
            return;
        }
        m_keys.append(key);
        m_rows.append(std::move(converted));
    }

    void remove(const QJsonValue &key) override
    {
        const qsizetype index = m_keys.indexOf(key);
        if (index < 0)
            return;
        forget(key);
        m_keys.removeAt(index);
        m_rows.removeAt(index);
    }

private:
    Row convertNoted(const QJsonValue &key, const QJsonObject &row)
    {
        try {
            return m_convert(row);
        } catch (const std::exception &failure) {
            m_failures.append({key, QStringLiteral("Exception: ") + QString::fromUtf8(failure.what())});
            return Row {};
        }
    }

    void forget(const QJsonValue &key)
    {
        m_failures.removeIf([&key](const std::pair<QJsonValue, QString> &failure) { return failure.first == key; });
    }

    Convert m_convert;
    QList<Row> m_rows;
    QList<QJsonValue> m_keys; // the primary key of the row at the same place
    QList<std::pair<QJsonValue, QString>> m_failures;
};
