#pragma once

#include <QImage>
#include <QStringList>

// The texts of every QR code in a picture (a saved image or a screen grab), in the order
// found; none when it shows none.
QStringList readQrCodes(const QImage &image);
