// A 12-megapixel phone photo of the test sheet on a card, read from its JPEG
// file and measured, against decoding the same file alone.
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "qt/qt_sheet_photo.h"
#include "sheet_pictures.h"

namespace penko {
namespace {

// The photo, made once: the sheet moved 1.5 mm right and 1 mm up, turned 12°,
// seen at a slant, blurred, lit unevenly, noised, JPEG at quality 80.
const QString& photoPath() {
    static QTemporaryDir folder;
    static const QString path = [] {
        QString why;
        const QImage sheet = test::addressTestSheet600(folder.path(), &why);
        if (sheet.isNull())
            qFatal("%s", qPrintable(why));
        test::SheetShot shot;
        shot.printOffset = {1.5, -1.0};
        shot.photo = true;
        shot.rotationDeg = 12;
        shot.slant = 0.1;
        shot.blurMm = 0.25;
        shot.light = 0.3;
        shot.noise = 5;
        shot.jpegQuality = 80;
        const QString p = folder.filePath("photo.jpg");
        QFile f(p);
        if (!f.open(QIODevice::WriteOnly) || f.write(test::sheetPicture(sheet, shot)) <= 0)
            qFatal("cannot write %s", qPrintable(p));
        return p;
    }();
    return path;
}

void BM_MeasureTwelveMegapixelPhoto(benchmark::State& state) {
    qputenv("PENKO_PHOTO_MODULE", PENKO_PHOTO_MODULE_PATH);
    const QString& path = photoPath();
    for (auto _ : state) {
        const photo::Reading r = measureSheetPicture(loadSheetPicture(path));
        if (r.failure != photo::Failure::None)
            state.SkipWithError("the photo was not read");
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_MeasureTwelveMegapixelPhoto)->Unit(benchmark::kMillisecond)->MinTime(3);

// The floor: decoding the JPEG alone.
void BM_DecodeTwelveMegapixelPhoto(benchmark::State& state) {
    const QString& path = photoPath();
    for (auto _ : state) {
        QImage image = QImageReader(path).read();
        benchmark::DoNotOptimize(image);
    }
}
BENCHMARK(BM_DecodeTwelveMegapixelPhoto)->Unit(benchmark::kMillisecond)->MinTime(3);

} // namespace
} // namespace penko
