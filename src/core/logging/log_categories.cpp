/*
 * Defines the logging categories of the app's areas. Each lets info, warning and critical messages
 * through by default; debug messages stay off until a logging rule enables them.
 */
#include "core/logging/log_categories.h"

Q_LOGGING_CATEGORY(lcCrypto, "velandra.crypto", QtInfoMsg)
Q_LOGGING_CATEGORY(lcVault, "velandra.vault", QtInfoMsg)
Q_LOGGING_CATEGORY(lcBackend, "velandra.backend", QtInfoMsg)
Q_LOGGING_CATEGORY(lcPlatform, "velandra.platform", QtInfoMsg)
Q_LOGGING_CATEGORY(lcApp, "velandra.app", QtInfoMsg)
Q_LOGGING_CATEGORY(lcHealth, "velandra.health", QtInfoMsg)
Q_LOGGING_CATEGORY(lcUpdate, "velandra.update", QtInfoMsg)
Q_LOGGING_CATEGORY(lcTray, "velandra.tray", QtInfoMsg)
Q_LOGGING_CATEGORY(lcBrowser, "velandra.browser", QtInfoMsg)
