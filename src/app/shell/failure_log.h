#pragma once

#include "backend/client/backend_exceptions.h"
#include "core/errors/failure_info.h"
#include "core/logging/log_categories.h"

#include <QString>

#include <exception>

// The one way the application notes a failure it handles itself in the debug log: a
// fixed Italian prefix, ": ", and the failure's text. Failure texts of the store and the
// backend never carry secrets.
inline void logFailure(const char *prefix, const QString &text)
{
    qCDebug(lcApp).noquote() << QString::fromUtf8(prefix) + QStringLiteral(": ") + text;
}

inline void logFailure(const char *prefix, const std::exception &error)
{
    logFailure(prefix, QString::fromUtf8(error.what()));
}

inline void logFailure(const char *prefix, const std::exception_ptr &failure)
{
    logFailure(prefix, failureInfoOf(failure).text);
}
