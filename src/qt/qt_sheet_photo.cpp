/*
 * Takes a photographed or scanned test sheet from file to stored printer offset. readSheetPhoto
 * drives it: loadSheetPicture checks and decodes the file, measureSheetPicture hands the pixels
 * and the expected marks to a library loaded at run time, and SheetPhotoDialog shows the reading
 * and stores it on OK. Positions are in millimetres on the card until Reading::toPicture turns
 * them into picture pixels. The offset the sheet was printed with accompanies the reading
 * throughout, since both the new offset and the margins are worked out from it.
 */
#include "qt/qt_sheet_photo.h"

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLibrary>
#include <QPainter>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <cmath>

#include "common/codec.h"
#include "common/error.h"
#include "photo/photo_header.h"
#include "printing/card_geometry.h"
#include "printing/printer_offset.h"
#include "printing/test_sheet.h"
#include "qt/qt_printer_offset.h"
#include "qt/qt_wait.h"

namespace penko {

namespace {

const std::string kWhere = codec::fromUtf8("試し印刷の写真");

// Throws with the message put through codec::fromUtf8 and kWhere attached. Being noreturn, it lets
// callers carry on after a failed check without a return of their own.
[[noreturn]] void refuse(ErrorCode code, const QString& text) {
    throw Error(code, codec::fromUtf8(text.toStdString()), kWhere);
}

// A JPEG ends in its EOI marker; a file cut short on its way from the phone
// does not, and the decoder would fill the rest with grey without a word.
bool jpegIsWhole(const QByteArray& bytes) {
    // Zero bytes after the marker are passed over, so a file ending FF D9 00 00 still counts as
    // whole. A file of nothing but zeros brings end down to 0 and fails the length test, which
    // also keeps the two indexes below in range.
    qsizetype end = bytes.size();
    while (end > 0 && bytes[end - 1] == '\0')
        --end;
    return end >= 4 && uchar(bytes[end - 2]) == 0xFF && uchar(bytes[end - 1]) == 0xD9;
}

using ReadFunction = int (*)(const photo::Picture*, const photo::SheetMarks*, photo::Reading*);

// The reader function, or null when no candidate provides it. The search runs once and its result
// is kept, null included, so a module put in place after a failed search is found only by the next
// run. The path from the environment goes first and so wins over the installed module and the
// build tree's.
ReadFunction photoModule() {
    static ReadFunction read = [] {
        QStringList candidates;
        if (const QByteArray env = qgetenv("PENKO_PHOTO_MODULE"); !env.isEmpty())
            candidates << QString::fromLocal8Bit(env);
        const QString bin = QCoreApplication::applicationDirPath();
        candidates << bin + QStringLiteral("/../" PENKO_PHOTO_MODULE_DIR "/libpenko_photo.so")
                   << bin + QStringLiteral("/libpenko_photo.so"); // the build tree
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
    // Checked before readAll, which brings the whole file into memory. The pixel limit above does
    // not bound this, as a file may carry far more bytes than its picture needs.
    if (file.size() > 512LL * 1024 * 1024)
        refuse(ErrOutOfMemory, QStringLiteral("写真のファイルが大きすぎます。"));
    // The header's bytes are already read: the rest follows them.
    const QByteArray bytes = head + file.readAll();
    if (header.kind == photo::PictureKind::Jpeg && !jpegIsWhole(bytes))
        refuse(ErrInputPastEnd, QStringLiteral("写真のファイルが途中で切れています。もう一度コピーしてください。"));
    // The reader is given bytes without a file name or format, so Qt recognises the format by
    // content and a wrong extension does no harm. The buffer must outlive the reader, which only
    // points to it.
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true); // a phone's rotation tag
    // Qt takes this limit in whole megabytes, and 4 bytes a pixel are allowed for. The division
    // rounds down, hence the 1 added: 50 million pixels would give 200,000,000 / 1,048,576 = 190,
    // so 191. Without it a picture just under the pixel limit could be refused by the decoder.
    reader.setAllocationLimit(int(photo::kMaxPicturePixels * 4 / (1024 * 1024)) + 1);
    QImage image = reader.read();
    if (image.isNull())
        refuse(ErrBadFileMode, QStringLiteral("写真を読み込めません（%1）。").arg(reader.errorString()));
    return image.convertToFormat(QImage::Format_RGB888);
}

photo::SheetMarks addressSheetMarks(PointMm printedOffset) {
    photo::SheetMarks marks;
    marks.printedOffsetMm = {printedOffset.x, printedOffset.y};
    // The scales are pushed in kEdgeScales' order, and sheetMargins pairs edgeInkMm with
    // kEdgeScales by index. Leaving one out or sorting them here would give margins to the wrong
    // edges.
    for (const EdgeScale& e : kEdgeScales) {
        // The two Edge enums are matched by name, not cast, so their values need not agree.
        const photo::Edge edge = e.edge == Edge::Top      ? photo::Edge::Top
                                 : e.edge == Edge::Bottom ? photo::Edge::Bottom
                                 : e.edge == Edge::Left   ? photo::Edge::Left
                                                          : photo::Edge::Right;
        marks.edgeSpines.push_back({edge, e.alongMm, kEdgeScaleMm});
    }
    // The marks near the boxes do not depend on the printer's reach.
    const TestSheet sheet = testSheetMarks({0, 0, kCardWidthMm, kCardHeightMm}, true);
    // The sheet's own dashed boxes are left out: on a card they lie over its
    // red ones, which the reader finds apart.
    for (const SheetLine& l : sheet.lines)
        if (!l.dashed)
            marks.strokes.push_back({{l.from.x, l.from.y}, {l.to.x, l.to.y}, l.widthMm});
    for (const RectMm& b : kZipBoxes)
        marks.cardBoxes.push_back({b.left, b.top, b.width, b.height});
    return marks;
}

photo::Reading measureSheetPicture(const QImage& picture, PointMm printedOffset) {
    const ReadFunction read = photoModule();
    if (!read)
        refuse(ErrFileNotFound, QStringLiteral("写真を読む部品 libpenko_photo.so が見つかりません。"
                                               "PENKO を入れ直してください。"));
    // Costs no copy for a picture from loadSheetPicture, which is already RGB888; other callers
    // may pass any format.
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    // Only a view of rgb's pixels, so rgb has to live until read returns. The row length is passed
    // apart from the width because QImage pads rows to 4 bytes: 1001 pixels take 3003 bytes, but
    // the next row starts at 3004.
    const photo::Picture p{rgb.width(), rgb.height(), rgb.constBits(), size_t(rgb.bytesPerLine())};
    const photo::SheetMarks marks = addressSheetMarks(printedOffset);
    photo::Reading reading;
    // Nonzero means no measurement was made at all. A picture in which the card, boxes or marks
    // were not found returns normally, with the cause in reading.failure.
    if (read(&p, &marks, &reading) != 0)
        refuse(ErrOutOfMemory, QStringLiteral("写真を測れませんでした。小さめの写真で試してください。"));
    return reading;
}

namespace {

// "右へ 1.5 mm、下へ 1.0 mm", to tenths, "左へ" and "上へ" for negative values.
QString mmPair(PointMm v) {
    auto part = [](double mm, const char* plus, const char* minus) {
        // Rounded before the sign is looked at, so that -0.04 becomes zero and reads "右へ 0.0 mm",
        // not "左へ 0.0 mm".
        const double tenths = std::round(mm * 10) / 10;
        return QString::fromUtf8(tenths < 0 ? minus : plus) + QStringLiteral(" %1 mm").arg(std::abs(tenths), 0, 'f', 1);
    };
    return part(v.x, "右へ", "左へ") + QStringLiteral("、") + part(v.y, "下へ", "上へ");
}

} // namespace

std::optional<MarginsMm> sheetMargins(const photo::Reading& reading, PointMm printedOffset) {
    if (reading.failure != photo::Failure::None || reading.edgeInkMm.size() != kEdgeScales.size())
        return std::nullopt;
    // The page stands this far right of and below the card; a scale begins
    // on the card where the printer begins to print on the page, moved so.
    const double right = reading.printShiftMm.x + printedOffset.x, down = reading.printShiftMm.y + printedOffset.y;
    MarginsMm m;
    for (size_t i = 0; i < kEdgeScales.size(); ++i) {
        const double ink = reading.edgeInkMm[i];
        // A negative value marks a scale that was not read. One such edge drops the whole result,
        // so that a margin left at its default is never returned as if measured.
        if (ink < 0)
            return std::nullopt;
        // To tenths, then held within the range Settings keeps: 3.26 gives 3.3, and a slightly
        // negative -0.4 gives 0.
        auto margin = [](double v) { return std::clamp(std::round(v * 10) / 10, 0.0, kMaxMarginMm); };
        // The shift counts against the left and top edges and for the right and bottom ones. With
        // a print shift of 1.5 and a printed offset of 1.0, right is 2.5: ink starting 5.0 mm from
        // the left edge gives a left margin of 2.5, and 5.0 mm from the right edge a right margin
        // of 7.5.
        switch (kEdgeScales[i].edge) {
        case Edge::Top:
            m.top = margin(ink - down);
            break;
        case Edge::Bottom:
            m.bottom = margin(ink + down);
            break;
        case Edge::Left:
            m.left = margin(ink - right);
            break;
        case Edge::Right:
            m.right = margin(ink + right);
            break;
        }
    }
    return m;
}

QString sheetReadingText(photo::Point offsetMm, const QString& printer) {
    return mmPair({offsetMm.x, offsetMm.y}) + QStringLiteral(" ずれています（プリンター: %1）").arg(printer);
}

// Empty for a reading that succeeded. The other cases supply only the first clause, and the advice
// after the switch is shared, so a new Failure value needs a case here or its text would begin
// with a full stop.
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

namespace {

// The picture with the card's outline, its own boxes and the printed crosses
// drawn where they were found.
QImage annotated(const QImage& picture, const photo::Reading& r) {
    QImage shown = picture.convertToFormat(QImage::Format_RGB32);
    QPainter p(&shown);
    p.setRenderHint(QPainter::Antialiasing);
    // The pen grows with the picture because the result is shown scaled down: at 4000 pixels it is
    // 10 wide, about 1 once fitted into 440. Small pictures keep at least 2.
    const double pen = std::max(2.0, std::max(picture.width(), picture.height()) / 400.0);
    auto at = [&](double x, double y) {
        const photo::Point q = r.toPicture({x, y});
        return QPointF(q.x, q.y);
    };
    // The failure tells how far the reading got, and only what was found is drawn: the outline
    // once there is a card, the boxes also when just the marks are missing, the crosses only after
    // a full reading.
    if (r.failure != photo::Failure::NoCard) {
        p.setPen(QPen(QColor(0, 170, 0), pen));
        QPolygonF outline;
        for (const photo::Point& c : r.cardCorners)
            outline << QPointF(c.x, c.y);
        p.drawPolygon(outline);
    }
    if (r.failure == photo::Failure::None || r.failure == photo::Failure::NoMarks) {
        p.setPen(QPen(QColor(0, 90, 255), pen / 2));
        for (const RectMm& b : kZipBoxes) {
            const double x = b.left + r.boxShiftMm.x, y = b.top + r.boxShiftMm.y;
            p.drawPolygon(
                QPolygonF({at(x, y), at(x + b.width, y), at(x + b.width, y + b.height), at(x, y + b.height)}));
        }
    }
    if (r.failure == photo::Failure::None) {
        p.setPen(QPen(QColor(230, 0, 200), pen / 2));
        for (const RectMm& b : kZipBoxes) {
            // Crosses of 3 mm, centred on each box's nominal place moved by the measured print
            // shift. The blue boxes move by boxShiftMm instead, so the gap between a cross and its
            // box's centre is the misprint itself.
            const double x = b.centreX() + r.printShiftMm.x, y = b.centreY() + r.printShiftMm.y;
            p.drawLine(at(x - 1.5, y), at(x + 1.5, y));
            p.drawLine(at(x, y - 1.5), at(x, y + 1.5));
        }
    }
    return shown;
}

// Fits the longer side to size and keeps the proportions: 4000 × 3000 becomes 440 × 330. A smaller
// picture is enlarged.
QPixmap fitted(const QImage& image, int size) {
    return QPixmap::fromImage(image.scaled(QSize(size, size), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

// The boxes and what was printed over them, close up, upright or not as taken.
QPixmap closeUp(const QImage& annotatedPicture, const photo::Reading& r, int size) {
    // The corners are in card millimetres. Each is mapped by itself and the bounding rectangle
    // taken, as a tilted card turns the band into a slanted quadrilateral. The part outside the
    // picture is cut off, and if nothing remains the pixmap is null.
    QPolygonF band;
    for (const auto& c : {photo::Point{38, 5}, photo::Point{97, 5}, photo::Point{97, 27}, photo::Point{38, 27}}) {
        const photo::Point q = r.toPicture(c);
        band << QPointF(q.x, q.y);
    }
    const QRect area = band.boundingRect().toAlignedRect() & annotatedPicture.rect();
    if (area.isEmpty())
        return {};
    return fitted(annotatedPicture.copy(area), size);
}

// The offset the printer's last test sheet was printed with, or its present offset when no sheet
// is recorded. The two differ once the offset has been changed after printing, and the reading
// belongs to the former.
PointMm sheetPrintedWith(const PrinterId& printer) {
    const Settings settings;
    return settings.sheetOffset(printer).value_or(settings.offset(printer));
}

} // namespace

SheetPhotoDialog::SheetPhotoDialog(const QImage& picture, const photo::Reading& reading, const PrinterId& printer,
                                   QWidget* parent)
    : QDialog(parent), m_reading(reading) {
    setObjectName(QStringLiteral("sheetPhotoDialog"));
    setWindowTitle(QStringLiteral("試し印刷の写真から読む"));
    auto* layout = new QVBoxLayout(this);
    const QImage marked = annotated(picture, reading);
    auto* pictures = new QHBoxLayout;
    auto* shown = new QLabel(this);
    shown->setObjectName(QStringLiteral("sheetPicture"));
    shown->setPixmap(fitted(marked, 440));
    shown->setAlignment(Qt::AlignCenter);
    pictures->addWidget(shown);
    // Without a card there is no mapping from millimetres to pixels, so there is no close-up
    // either.
    if (reading.failure != photo::Failure::NoCard) {
        auto* close = new QLabel(this);
        close->setObjectName(QStringLiteral("sheetCloseUp"));
        close->setPixmap(closeUp(marked, reading, 440));
        close->setAlignment(Qt::AlignCenter);
        pictures->addWidget(close);
    }
    layout->addLayout(pictures);
    auto* legend = new QLabel(QStringLiteral("緑: はがきの外形　青: はがきの郵便番号枠　赤紫: 印刷された十字"), this);
    layout->addWidget(legend);

    m_result = new QLabel(this);
    m_result->setObjectName(QStringLiteral("sheetResult"));
    m_result->setWordWrap(true);
    QFont big = m_result->font();
    big.setPointSizeF(big.pointSizeF() * 1.2);
    m_result->setFont(big);
    layout->addWidget(m_result);

    m_choice = makePrinterChoice(this, printer);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("プリンター"), m_choice);
    layout->addLayout(form);
    m_sum = new QLabel(this);
    m_sum->setObjectName(QStringLiteral("sheetSum"));
    m_sum->setWordWrap(true);
    layout->addWidget(m_sum);
    m_margins = new QLabel(this);
    m_margins->setObjectName(QStringLiteral("sheetMargins"));
    m_margins->setWordWrap(true);
    layout->addWidget(m_margins);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_ok->setDefault(true);
    // A failed reading can be looked at but not stored: only Cancel is left.
    m_ok->setEnabled(reading.failure == photo::Failure::None);
    // Stores for the printer chosen at this moment, which need not be the one the dialog opened
    // with. When the edge scales were not all read, the margins stored earlier stay as they are.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        const PrinterId printer = chosenPrinter(*m_choice);
        Settings settings;
        settings.setOffset(printer, newOffset());
        if (const auto margins = sheetMargins(m_reading, sheetPrintedWith(printer)))
            settings.setMargins(printer, margins);
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    connect(m_choice, &QComboBox::currentIndexChanged, this, &SheetPhotoDialog::showPrinter);
    // The signal was connected only after the choice was filled, so the texts for the first
    // printer are set by this call. It needs all the labels above to exist.
    showPrinter();
}

// Worked out afresh from the settings and the current choice at each call. The text in showPrinter
// and the value OK stores both come from here, so they follow the same rule.
PointMm SheetPhotoDialog::newOffset() const {
    return offsetAfterReading(sheetPrintedWith(chosenPrinter(*m_choice)), {m_reading.offsetMm.x, m_reading.offsetMm.y});
}

// Rewrites all three labels for the chosen printer. The reading itself stays the same; what
// changes is the offset it is added to.
void SheetPhotoDialog::showPrinter() {
    const PrinterId printer = chosenPrinter(*m_choice);
    if (m_reading.failure != photo::Failure::None) {
        m_result->setText(sheetFailureText(m_reading.failure));
        m_sum->clear();
        m_margins->clear();
        return;
    }
    QString text = sheetReadingText(m_reading.offsetMm, printerCaption(printer));
    // A printer that stretches the card moves the far boxes more than the near ones.
    if (std::abs(m_reading.stretchX) > 0.003)
        text += QStringLiteral("\nこのプリンターは横に %1 % %2して印刷しています。ずれは枠の並びの中ほどで測りました。")
                    .arg(std::abs(m_reading.stretchX) * 100, 0, 'f', 1)
                    .arg(m_reading.stretchX > 0 ? QStringLiteral("伸ば") : QStringLiteral("縮め"));
    m_result->setText(text);
    m_sum->setText(QStringLiteral("試し印刷のときのずれ %1 に足して、%2 を保存します。")
                       .arg(mmPair(sheetPrintedWith(printer)), mmPair(newOffset())));
    if (const auto m = sheetMargins(m_reading, sheetPrintedWith(printer)))
        m_margins->setText(
            QStringLiteral("縁の目盛りで読んだ余白（印刷されない幅）: 上 %1 mm、下 %2 mm、左 %3 mm、右 %4 mm。"
                           "ずれと一緒に保存します。")
                .arg(m->top, 0, 'f', 1)
                .arg(m->bottom, 0, 'f', 1)
                .arg(m->left, 0, 'f', 1)
                .arg(m->right, 0, 'f', 1));
    else
        m_margins->setText(
            QStringLiteral("縁の目盛りが４辺とも写っていないため、余白は読めませんでした（今の余白のままです）。"));
}

bool readSheetPhoto(QWidget* owner) {
    QFileDialog dialog(owner, QStringLiteral("試し印刷の写真を選んでください"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setNameFilters(
        {QStringLiteral("写真 (*.jpg *.jpeg *.png *.JPG *.JPEG *.PNG)"), QStringLiteral("すべてのファイル (*)")});
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (QDir(pictures).exists())
        dialog.setDirectory(pictures);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    QImage picture;
    photo::Reading reading;
    const QString path = dialog.selectedFiles().first();
    const Settings settings;
    // The printer of the last test sheet comes first, as the photo most likely shows that sheet;
    // then the last printer used, then Print to File. The user can still change it in the window.
    const PrinterId printer =
        settings.lastSheetPrinter().value_or(settings.lastPrinter().value_or(PrinterId{true, {}}));
    const PointMm printedWith = sheetPrintedWith(printer);
    // The work fills picture and reading by reference and the window is built from them right
    // after, so it must be finished when runOffThread returns. It touches no widgets, and the
    // settings were read before it starts.
    runOffThread(owner, QStringLiteral("写真を測っています…"), [&] {
        picture = loadSheetPicture(path);
        reading = measureSheetPicture(picture, printedWith);
    });
    SheetPhotoDialog window(picture, reading, printer, owner);
    // The dialog stores the offset itself before accepting, so Accepted is all that is needed to
    // report it.
    return window.exec() == QDialog::Accepted;
}

} // namespace penko
