#include "app/otp/qr_code_reader.h"

// Text as UTF-8 std::string: the form ZXing's next releases keep.
#define ZX_USE_UTF8
#include <ZXing/ReadBarcode.h>

QStringList readQrCodes(const QImage &image)
{
    if (image.isNull())
        return {};
    // One byte of grey per pixel: the form ZXing reads without a copy of its own.
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    const ZXing::ImageView view(
        grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum, int(grey.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    hints.setTryHarder(true);
    hints.setTryRotate(true);
    QStringList texts;
    for (const ZXing::Result &result : ZXing::ReadBarcodes(view, hints)) {
        if (result.isValid())
            texts.append(QString::fromStdString(result.text()));
    }
    return texts;
}
