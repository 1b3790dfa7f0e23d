#pragma once

#include <QString>

// What the notice tables need to know about a failure, whatever exception carried it:
// whether the backend's authentication service raised it, with which machine-readable
// code, and its full text ("Exception: {message}" for backend failures); or whether the
// device's secure store raised it.
struct FailureInfo
{
    bool isAuthError = false;
    QString code; // empty when the authentication error carries no code
    QString text;
    // The device's secure store failed (no keyring), not the network: `text` says how.
    bool isDeviceStore = false;
    // The backend refused this installation's publishable key: no request can succeed
    // until the settings name the right one.
    bool apiKeyRefused = false;

    static FailureInfo auth(const QString &code, const QString &text = QString()) { return {true, code, text}; }
    static FailureInfo other(const QString &text) { return {false, QString(), text}; }
    static FailureInfo deviceStore(const QString &text) { return {false, QString(), text, true}; }
};
