#include "qt/qt_sheet_photo.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImageReader>
#include <QLibrary>
#include <cmath>

#include "common/codec.h"
#include "common/error.h"
#include "printing/card_geometry.h"
#include "printing/test_sheet.h"
#include "photo/photo_header.h"

namespace penko {

namespace {

const std::string kWhere = codec::fromUtf8("試し印刷の写真");

[[noreturn]] void refuse(ErrorCode code, const QString& text) {
    throw Error(code, codec::fromUtf8(text.toStdString()), kWhere);
}

// A JPEG ends in its EOI marker; a file cut short on its way from the phone
// does not, and the decoder would fill the rest with grey without a word.
bool jpegIsWhole(const QByteArray& bytes) {
    qsizetype end = bytes.size();
    while (end > 0 && bytes[end - 1] == '\0')
        --end;
    return end >= 4 && uchar(bytes[end - 2]) == 0xFF && uchar(bytes[end - 1]) == 0xD9;
}

using ReadFunction = int (*)(const photo::Picture*, const photo::SheetMarks*, photo::Reading*);

ReadFunction photoModule() {
    static ReadFunction read = [] {
        QStringList candidates;
        if (const QByteArray env = qgetenv("PENKO_PHOTO_MODULE"); !env.isEmpty())
            candidates << QString::fromLocal8Bit(env);
        candidates << QCoreApplication::applicationDirPath() + QStringLiteral("/libpenko_photo.so")
                   << QStringLiteral(PENKO_PHOTO_MODULE_DIR "/libpenko_photo.so");
        for (const QString& path : candidates) {
            auto* lib = new QLibrary(path); // kept loaded for the program's life
            if (auto f = reinterpret_cast<ReadFunction>(lib->resolve("penko_read_test_sheet")))
                return f;
            delete lib;
        }
        return ReadFunction(nullptr);
    }();
    return read;
}

} // namespace

QImage loadSheetPicture(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        refuse(ErrFileNotFound, QStringLiteral("写真のファイルを開けません。"));
    // The header is enough to refuse: a 64 KB start holds every JPEG's frame header in practice.
    const QByteArray head = file.read(64 * 1024);
    const photo::PictureHeader header = photo::readPictureHeader(std::string_view(head.constData(), head.size()));
    if (header.kind == photo::PictureKind::Heic)
        refuse(ErrBadFileMode, QStringLiteral("HEIC 形式の写真は読めません。\n"
                                              "iPhone の写真は 設定 → カメラ → フォーマット → 互換性優先 で "
                                              "JPEG にしてください"));
    if (header.kind == photo::PictureKind::Unknown)
        refuse(ErrBadFileMode, QStringLiteral("写真として読めません。JPEG か PNG の画像を選んでください。"));
    if (header.width == 0 || header.height == 0)
        refuse(ErrBadFileMode, QStringLiteral("写真の大きさが読めません。ファイルが壊れているようです。"));
    if (header.pixels() > photo::kMaxPicturePixels)
        refuse(ErrOutOfMemory, QStringLiteral("写真が大きすぎます（%1 × %2 ピクセル）。"
                                              "5000 万ピクセルまでの写真にしてください。")
                                   .arg(header.width)
                                   .arg(header.height));
    if (file.size() > 512LL * 1024 * 1024)
        refuse(ErrOutOfMemory, QStringLiteral("写真のファイルが大きすぎます。"));
    file.seek(0);
    const QByteArray bytes = file.readAll();
    if (header.kind == photo::PictureKind::Jpeg && !jpegIsWhole(bytes))
        refuse(ErrInputPastEnd, QStringLiteral("写真のファイルが途中で切れています。もう一度コピーしてください。"));
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true); // a phone's rotation tag
    reader.setAllocationLimit(int(photo::kMaxPicturePixels * 4 / (1024 * 1024)) + 1);
    QImage image = reader.read();
    if (image.isNull())
        refuse(ErrBadFileMode, QStringLiteral("写真を読み込めません（%1）。").arg(reader.errorString()));
    return image.convertToFormat(QImage::Format_RGB888);
}

photo::SheetMarks addressSheetMarks() {
    photo::SheetMarks marks;
    // The marks near the boxes do not depend on the printer's reach.
    const TestSheet sheet = testSheetMarks({0, 0, kCardWidthMm, kCardHeightMm}, true);
    for (const SheetLine& l : sheet.lines)
        if (!l.red)
            marks.strokes.push_back({{l.from.x, l.from.y}, {l.to.x, l.to.y}, l.widthMm});
    for (const RectMm& b : kZipBoxes)
        marks.cardBoxes.push_back({b.left, b.top, b.width, b.height});
    return marks;
}

photo::Reading measureSheetPicture(const QImage& picture) {
    const ReadFunction read = photoModule();
    if (!read)
        refuse(ErrFileNotFound, QStringLiteral("写真を読む部品 libpenko_photo.so が見つかりません。"
                                               "PENKO を入れ直してください。"));
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    const photo::Picture p{rgb.width(), rgb.height(), rgb.constBits(), size_t(rgb.bytesPerLine())};
    const photo::SheetMarks marks = addressSheetMarks();
    photo::Reading reading;
    if (read(&p, &marks, &reading) != 0)
        refuse(ErrOutOfMemory, QStringLiteral("写真を測れませんでした。小さめの写真で試してください。"));
    return reading;
}

QString sheetReadingText(photo::Point offsetMm, const QString& printer) {
    auto part = [](double v, const char* plus, const char* minus) {
        const double tenths = std::round(v * 10) / 10;
        return QString::fromUtf8(tenths < 0 ? minus : plus) + QStringLiteral(" %1 mm").arg(std::abs(tenths), 0, 'f', 1);
    };
    return part(offsetMm.x, "右へ", "左へ") + QStringLiteral("、") + part(offsetMm.y, "下へ", "上へ") +
           QStringLiteral(" ずれています（プリンター: %1）").arg(printer);
}

QString sheetFailureText(photo::Failure failure) {
    QString what;
    switch (failure) {
    case photo::Failure::None:
        return {};
    case photo::Failure::NoCard:
        what = QStringLiteral("はがきの外形が見つかりません");
        break;
    case photo::Failure::NoBoxes:
        what = QStringLiteral("郵便番号枠が見つかりません");
        break;
    case photo::Failure::NoMarks:
        what = QStringLiteral("試し印刷の十字が見つかりません");
        break;
    }
    return what + QStringLiteral("。\n"
                                 "はがきを暗い色の机や紙の上に平らに置き、はがき全体が写るように、"
                                 "影や光の映り込みが入らないように撮り直してください。"
                                 "試し印刷は宛名面（表印字）のものを、はがきに印刷してください。");
}

} // namespace penko
