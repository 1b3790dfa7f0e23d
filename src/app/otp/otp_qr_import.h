#pragma once

#include <QImage>
#include <QString>

// Finds the one-time-code secret a setup page shows as a QR code. Each returns the
// otpauth URI of the first QR code that holds one, checked by parseOtpSecret, and throws
// OtpSecretError with the Italian message otherwise: no QR code at all, QR codes that hold
// something else, an authenticator app's bulk export, or the URI's own fault.
QString otpauthFromImage(const QImage &image);

// The image file at a local path; a file that is no readable image is refused too.
QString otpauthFromImageFile(const QString &path);

// What every screen shows now. Where the desktop does not let an application grab the
// screen (Wayland), the grab comes back empty and is refused as such.
QString otpauthFromScreens();
