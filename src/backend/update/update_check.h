#pragma once

#include "core/update/platform_update_info.h"

#include <QCoroTask>
#include <QString>
#include <QUrl>

#include <chrono>
#include <optional>

// How long the manifest server gets to answer.
inline constexpr std::chrono::milliseconds kManifestTimeLimit {10000};

// Fetches the update manifest and gives its `platform` entry when that offers a version
// newer than `runningVersion`. Every failure (no connection, no answer within `limit`,
// a status other than 200, a body without a usable entry) gives none; never throws.
// Uses a client of its own, closed when the check ends.
QCoro::Task<std::optional<PlatformUpdateInfo>> checkForUpdate(QUrl manifestUrl, QString runningVersion,
    std::chrono::milliseconds limit = kManifestTimeLimit, QString platform = QStringLiteral("windows"));
