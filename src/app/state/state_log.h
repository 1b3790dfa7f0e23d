#pragma once

#include "core/logging/log_categories.h"

#include <QString>

#include <exception>

// A diagnostic for the debug log: a fixed Italian prefix, ": ", and the failure's text.
// Failure texts of the store and the backend never carry secrets.
inline void logFailure(const char *prefix, const std::exception &error)
{
    qCDebug(lcApp).noquote() << QStringLiteral("%1: %2").arg(
        QString::fromUtf8(prefix), QString::fromUtf8(error.what()));
}
