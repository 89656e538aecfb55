// The postcard medium found by its size in real drivers' PPDs, and what
// reaches the spooler for it: the job's media, its page size, the printable
// area the preview and the test sheet work from.
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <map>

#include "common/codec.h"
#include "private_cups.h"
#include "qt/modal.h"
#include "qt/qt_card_menu.h"
#include "qt/qt_card_preview.h"
#include "qt/qt_platform.h"
#include "qt/qt_print_media.h"
#include "qt/qt_print_setup.h"
#include "sample_window.h"
#include "shell/main_form.h"

namespace penko {
namespace {

using test::PrivateCups;
using test::runTool;
using test::ToolRun;

constexpr double kPt = 72.0 / 25.4;
const char* const kGutenprint = "/usr/lib/cups/driver/gutenprint.5.3";

// A PPD the Gutenprint driver writes for model, as lpadmin -m would install it.
QByteArray gutenprintPpd(const QString& model) {
    const ToolRun r = runTool(kGutenprint, {"cat", "gutenprint.5.3://" + model + "/expert"},
                              QProcessEnvironment::systemEnvironment());
    return r.exitCode == 0 ? r.out.toLatin1() : QByteArray();
}

// A PPD as CUPS writes one for a driverless (IPP Everywhere) queue: its
// jpn_hagaki_100x148mm is "Postcard", with a borderless variant listed
// first, beside a 4 x 6 in card that is near it but not it.
QByteArray driverlessPpd() {
    QByteArray ppd = "*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: \"2.4\"\n"
                     "*LanguageVersion: English\n*LanguageEncoding: ISOLatin1\n*PSVersion: \"(3010.000) 0\"\n"
                     "*LanguageLevel: \"3\"\n*FileSystem: False\n*PCFileName: \"penkoipp.ppd\"\n"
                     "*Manufacturer: \"PENKO\"\n*ModelName: \"PENKO Test Everywhere\"\n"
                     "*Product: \"(PENKO Test Everywhere)\"\n*NickName: \"PENKO Test Everywhere, driverless, 2.4.2\"\n"
                     "*ShortNickName: \"PENKO Test Everywhere\"\n*ColorDevice: True\n*cupsVersion: 2.4\n"
                     "*cupsLanguages: \"en\"\n*cupsFilter2: \"application/vnd.cups-pdf application/pdf 10 -\"\n"
                     "*DefaultResolution: 300dpi\n";
    const struct {
        const char *key, *name, *size, *area;
    } media[] = {
        {"A4", "A4", "595.28 841.89", "8.50 8.50 586.78 833.39"},
        {"Postcard.Borderless", "Postcard (Borderless)", "283.46 419.53", "0.00 0.00 283.46 419.53"},
        {"Postcard", "Postcard", "283.46 419.53", "8.50 8.50 274.96 411.03"},
        {"4x6", "4 x 6\"", "288.00 432.00", "8.50 8.50 279.50 423.50"},
    };
    for (const char* ui : {"PageSize", "PageRegion"}) {
        ppd += QByteArray("*OpenUI *") + ui + ": PickOne\n*OrderDependency: 10 AnySetup *" + ui + "\n*Default" + ui +
               ": A4\n";
        for (const auto& m : media)
            ppd += QByteArray("*") + ui + " " + m.key + "/" + m.name + ": \"<</PageSize[" + m.size +
                   "]>>setpagedevice\"\n";
        ppd += QByteArray("*CloseUI: *") + ui + "\n";
    }
    ppd += "*DefaultImageableArea: A4\n*DefaultPaperDimension: A4\n";
    for (const auto& m : media)
        ppd += QByteArray("*ImageableArea ") + m.key + "/" + m.name + ": \"" + m.area + "\"\n*PaperDimension " + m.key +
               "/" + m.name + ": \"" + m.size + "\"\n";
    return ppd;
}

Ppd parse(const QByteArray& ppd) { return readPpd({ppd.constData(), static_cast<size_t>(ppd.size())}); }
QMarginsF qtMargins(const MarginsPt& m) { return {m.left, m.top, m.right, m.bottom}; }

// The queues of the table: each with the medium PENKO must choose ("" for
// none), that medium's printable margins in its PPD and where the printer
// really prints on it (the margins its driver keeps), in points (left, top,
// right, bottom).
struct Queue {
    const char* name;
    const char* model; // Gutenprint's, or nullptr
    const char* medium;
    QMarginsF margins, reach;
};
const Queue kQueues[] = {
    {"PIXUS_iP110", "bjc-PIXUS-iP110", "w283h420", {0, 0, 0, 0}, {10, 9, 10, 15}},
    {"EP_302", "escp2-ep302", "w283h420", {0, 0, 0, 0}, {9, 0, 9, 9}},
    {"PX_650", "escp2-px650", "w283h420", {0, 0, 0, 0}, {9, 0, 9, 9}},
    {"EVERYWHERE", nullptr, "Postcard", {8.5, 8.5, 8.5, 8.5}, {8.5, 8.5, 8.5, 8.5}},
    {test::kCardQueue, nullptr, "Postcard", {12, 12, 12, 12}, {12, 12, 12, 12}},
    {test::kCupsQueue, nullptr, "", {}, {}},
};
const QString kCropTold = QString::fromUtf8("プリンターの設定が変わりました。試し印刷でずれを確かめてください。");

TEST(PrintMedia, TheCardIsFoundByItsSizeInRealDriversPpds) {
    if (!QFileInfo(kGutenprint).isExecutable())
        GTEST_SKIP() << kGutenprint << " is missing (printer-driver-gutenprint)";
    for (const Queue& q : kQueues) {
        if (q.model == nullptr)
            continue;
        SCOPED_TRACE(q.model);
        const Ppd media = parse(gutenprintPpd(q.model));
        ASSERT_GT(media.media.size(), 50u);
        // Its "Postcard" is another medium, 1.4 mm shorter: never the card.
        const auto named = mediumOfKey(media.media, "Postcard");
        ASSERT_TRUE(named);
        EXPECT_EQ(named->size, (SizePt{283, 416}));
        const auto card = postcardMedium(media.media);
        ASSERT_TRUE(card);
        EXPECT_EQ(card->key, q.medium);
        EXPECT_EQ(card->name, "Hagaki Card");
        EXPECT_EQ(card->size, (SizePt{283, 420}));
        EXPECT_EQ(qtMargins(card->margins), q.margins);
    }
    const Ppd everywhere = parse(driverlessPpd());
    EXPECT_EQ(everywhere.defaultKey, "A4");
    const auto card = postcardMedium(everywhere.media);
    ASSERT_TRUE(card);
    EXPECT_EQ(card->key, "Postcard") << "the one with margins, not the borderless one listed first";
    EXPECT_EQ(qtMargins(card->margins), QMarginsF(8.5, 8.5, 8.5, 8.5));
}

// Get-Job-Attributes of one job: its media.
QString jobMedia(const PrivateCups& cups, const QString& queue, const QString& jobId) {
    QTemporaryDir dir;
    QFile test(dir.filePath("media.test"));
    test.open(QIODevice::WriteOnly);
    test.write("{\n NAME \"media\"\n OPERATION Get-Job-Attributes\n GROUP operation-attributes-tag\n"
               " ATTR charset attributes-charset utf-8\n ATTR naturalLanguage attributes-natural-language en\n"
               " ATTR uri printer-uri $uri\n ATTR integer job-id " +
               jobId.toLatin1() +
               "\n ATTR keyword requested-attributes media\n STATUS successful-ok\n DISPLAY media\n}\n");
    test.close();
    const QString socket = cups.env().value("CUPS_SERVER");
    const QString uri = "ipp://" + QString::fromUtf8(QUrl::toPercentEncoding(socket)) + "/printers/" + queue;
    const QStringList lines =
        runTool("/usr/bin/ipptool", {"-c", uri, test.fileName()}, cups.env()).out.split('\n', Qt::SkipEmptyParts);
    return lines.size() >= 2 ? lines[1].trimmed() : QString();
}

QSizeF pdfPageSize(const QString& pdf) {
    const QString out = runTool("pdfinfo", {pdf}, QProcessEnvironment::systemEnvironment()).out;
    const auto m = QRegularExpression(R"(Page size:\s+([\d.]+) x ([\d.]+) pts)").match(out);
    return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
}

TEST(PrintMediaCups, EachQueueGetsTheCardByItsSizeForBothSidesAndTheTestSheet) {
    if (!qEnvironmentVariableIsSet("PENKO_CUPS_CHILD") && !QFileInfo(kGutenprint).isExecutable())
        GTEST_SKIP() << kGutenprint << " is missing (printer-driver-gutenprint)";
    PENKO_START_PRIVATE_CUPS(cups);
    // The filters' own account of each page: the area rastertogutenprint prints and whether it shrinks.
    ASSERT_EQ(cups.reconfigure("LogLevel debug\nMaxLogSize 0"), ""); // one log, never rotated
    QTemporaryDir ppds;
    for (const Queue& q : kQueues) {
        if (q.name == std::string(test::kCupsQueue))
            continue;
        QString path = q.name == std::string(test::kCardQueue) ? cups.postcardPpd() : ppds.filePath(q.name);
        if (q.name != std::string(test::kCardQueue)) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(q.model ? gutenprintPpd(q.model) : driverlessPpd());
        }
        ASSERT_EQ(cups.addQueue(q.name, path), "") << q.name;
    }
    // The driverless queue's driver is replaced after its first round: see the child.
    QFile ep302(ppds.filePath("ep302-update.ppd"));
    ASSERT_TRUE(ep302.open(QIODevice::WriteOnly));
    ep302.write(gutenprintPpd("escp2-ep302"));
    ep302.close();
    // The program follows each job only to see a filter fail at once, which this test does not look for.
    qputenv("PENKO_TEST_JOB_FOLLOW_MS", "1");
    qputenv("PENKO_TEST_UPDATED_PPD", ep302.fileName().toLocal8Bit());
    // Under the sanitizers: what libcups leaks reading Gutenprint's PPDs.
    const QByteArray lsan = qgetenv("LSAN_OPTIONS");
    qputenv("LSAN_OPTIONS", lsan + (lsan.isEmpty() ? "" : ":") +
                                "suppressions=" PENKO_SOURCE_DIR "/tests/qt/libcups_leaks.supp:print_suppressions=0");
    const ToolRun child = cups.runChild("PrintMediaCupsChild.*");
    qunsetenv("PENKO_TEST_JOB_FOLLOW_MS");
    qunsetenv("PENKO_TEST_UPDATED_PPD");
    lsan.isEmpty() ? qunsetenv("LSAN_OPTIONS") : qputenv("LSAN_OPTIONS", lsan);
    ASSERT_EQ(child.exitCode, 0) << child.out.toStdString();
    ASSERT_TRUE(child.out.contains("[  PASSED  ] 1 test")) << child.out.toStdString();

    // The child's own account of what it proposed and read, one line a queue.
    std::map<QString, QString> proposed;
    for (const QString& line : child.out.split('\n'))
        if (line.startsWith("queue ")) {
            proposed[line.section(' ', 1, 1)] = line.section(' ', 2, 2);
            std::printf("%s\n", qPrintable(line));
        }

    const QStringList ended = {"completed", "aborted", "canceled", "stopped"};
    QStringList jobIds;
    std::printf("%-12s %-10s %-32s %s\n", "queue", "proposed", "job media (sides, sheet)", "PDF page (pt)");
    for (const Queue& q : kQueues) {
        SCOPED_TRACE(q.name);
        const bool none = *q.medium == '\0';
        // The driverless queue prints a fourth card after its driver changed.
        const size_t count = q.name == std::string("EVERYWHERE") ? 4 : 3;
        const auto jobs = cups.waitForJobs(count, ended, q.name);
        ASSERT_EQ(jobs.size(), count) << cups.errorLog().toStdString();
        EXPECT_EQ(proposed[q.name], none ? "-" : q.medium);
        QStringList media, pages;
        for (size_t i = 0; i < jobs.size(); ++i) {
            const QStringList& job = jobs[i];
            jobIds << job.value(0);
            EXPECT_EQ(job.value(1), "PENKO");
            const QString medium = jobMedia(cups, q.name, job.value(0));
            const QSizeF page = pdfPageSize(cups.spoolFile(job.value(0)));
            media << medium;
            pages << QString("%1x%2").arg(page.width()).arg(page.height());
            const QString want = i == 3 ? "w283h420" : none ? "A4" : q.medium;
            EXPECT_EQ(medium, want) << "job " << i;
            const QSizeF wantPt = none ? QSizeF(595, 842) : QSizeF(284, 419);
            EXPECT_NEAR(page.width(), wantPt.width(), 1.0) << "job " << i;
            EXPECT_NEAR(page.height(), wantPt.height(), 1.0) << "job " << i;
        }
        std::printf("%-12s %-10s %-32s %s\n", q.name, qPrintable(proposed[q.name]), qPrintable(media.join(',')),
                    qPrintable(pages.join(',')));
        // On Gutenprint's queues the driver prints the card at its size, cut to
        // the area PENKO judged it by: that area is what the filter logs.
        const QString log = cups.fullErrorLog();
        for (size_t i = 0; i < jobs.size(); ++i) {
            if (q.model == nullptr && i < 3)
                continue;
            SCOPED_TRACE(testing::Message() << "job " << i);
            const QString job = "[Job " + jobs[i].value(0) + "]";
            QString shrink, area;
            for (const QString& line : log.split('\n'))
                if (line.contains(job)) {
                    if (line.contains("shrink page to fit"))
                        shrink = line.section("shrink page to fit", 1).trimmed();
                    if (line.contains("Gutenprint:") && line.contains(" L: "))
                        area = line.section("Gutenprint:", 1).simplified();
                }
            EXPECT_EQ(shrink, "0");
            const QMarginsF r = q.model ? q.reach : QMarginsF(9, 0, 9, 9); // after the EP 302 driver came in
            EXPECT_EQ(area, QString("L: %1.000000 T: %2.000000 W: %3.000000 H: %4.000000")
                                .arg(r.left())
                                .arg(r.top())
                                .arg(283 - r.left() - r.right())
                                .arg(420 - r.top() - r.bottom()));
        }
    }
    cups.stop();
}

// In the child: the real window, one round a queue. The page the first print
// proposes is read under Properties and confirmed there, as a user checking
// it would; the other side and the test sheet follow on what was kept.
TEST(PrintMediaCupsChild, BothSidesAndTheTestSheetOnEachQueue) {
    if (!qEnvironmentVariableIsSet("PENKO_CUPS_CHILD"))
        GTEST_SKIP() << "run by PrintMediaCups.EachQueueGetsTheCardByItsSizeForBothSidesAndTheTestSheet";
    test::SampleWindow w;
    QtPlatform& platform = w.platform;
    MainForm& form = w.form;
    ASSERT_TRUE(w.start());
    platform.window().control("YUBINEDIT")->setText(sj("１０２－８５７８"));
    platform.window().control("JUSYOEDIT")->setText(sj("東京都千代田区飯田橋９－９－９"));
    platform.window().control("J1EDIT")->setText(sj("ペンコ出版株式会社"));
    platform.window().control("EDIT8")->setText(sj("ひまわり"));

    for (const Queue& q : kQueues) {
        SCOPED_TRACE(q.name);
        {
            // This queue was chosen last, and never printed on.
            QSettings s("PENKO", "penko");
            s.clear();
            s.setValue("last/printer", q.name);
        }
        const auto choice = pageFor(PrinterId{false, q.name});
        const PrintSetup before = rememberedPrintSetup();
        EXPECT_EQ(before.printer, (PrinterId{false, q.name}));

        // The first print to a Gutenprint queue says, once, that its cards now come out otherwise.
        QString told;
        if (q.model != nullptr)
            test::onModal<QMessageBox>([&](QMessageBox* box) {
                told = box->text();
                box->accept();
            });
        // 表印字: Properties shows the proposed medium; OK there, then 印刷.
        QString shown;
        test::onModal<QPrintDialog>([&](QPrintDialog* d) {
            EXPECT_EQ(d->printer()->printerName(), q.name);
            auto* watch = new QTimer(d);
            QObject::connect(watch, &QTimer::timeout, [&, watch] {
                QWidget* modal = QApplication::activeModalWidget();
                if (modal == nullptr || !modal->inherits("QPrintPropertiesDialog"))
                    return;
                watch->stop();
                auto* sizes = modal->findChild<QComboBox*>("pageSizeCombo");
                ASSERT_NE(sizes, nullptr);
                shown = sizes->currentData().value<QPageSize>().key();
                static_cast<QDialog*>(modal)->accept();
            });
            watch->start(10);
            QTest::mouseClick(d->findChild<QPushButton*>("properties"), Qt::LeftButton);
            d->accept();
        });
        w.press("BUTTON8");
        if (*q.medium != '\0') {
            EXPECT_EQ(shown, q.medium);
        }
        EXPECT_EQ(told, q.model ? kCropTold : QString());
        test::onModal<QPrintDialog>([](QPrintDialog* d) { d->accept(); });
        w.press("BUTTON9");
        test::onModal<QPrintDialog>([](QPrintDialog* d) { d->accept(); });
        findCardMenu(platform.window())->testSheet(CardSide::Address);

        // The page kept is the medium's key and the driver's own size, and
        // the printable area is that medium's ImageableArea.
        const PrintSetup after = rememberedPrintSetup();
        EXPECT_EQ(printSetupFor(PrinterId{false, q.name}).layout, after.layout);
        QSettings s("PENKO", "penko");
        s.beginGroup(QStringLiteral("page-") + q.name);
        if (*q.medium != '\0') {
            EXPECT_EQ(after.mediaKey, q.medium);
            EXPECT_EQ(s.value("media").toString(), q.medium);
            EXPECT_TRUE(after.postcard());
            // Confirmed under Properties, margins come back to 0.01 mm (0.03 pt).
            const QMarginsF m = after.marginsPt();
            EXPECT_NEAR(m.left(), q.margins.left(), 0.03);
            EXPECT_NEAR(m.top(), q.margins.top(), 0.03);
            EXPECT_NEAR(m.right(), q.margins.right(), 0.03);
            EXPECT_NEAR(m.bottom(), q.margins.bottom(), 0.03);
            // What the preview shows is where the printer really prints.
            const auto picture = composeCardPicture(form, CardSide::Address);
            ASSERT_TRUE(picture);
            const QRectF page = after.pageMm();
            const QRectF area(q.reach.left() / kPt, q.reach.top() / kPt,
                              page.width() - (q.reach.left() + q.reach.right()) / kPt,
                              page.height() - (q.reach.top() + q.reach.bottom()) / kPt);
            EXPECT_NEAR(picture->printable.left, area.left(), 1e-6);
            EXPECT_NEAR(picture->printable.top, area.top(), 1e-6);
            EXPECT_NEAR(picture->printable.width, area.width(), 1e-6);
            EXPECT_NEAR(picture->printable.height, area.height(), 1e-6);
        } else {
            EXPECT_FALSE(choice.has_value());
            EXPECT_EQ(after.mediaKey, "A4");
        }
        std::printf("queue %s %s size %gx%g pt margins %g %g %g %g\n", q.name,
                    choice ? qPrintable(choice->mediaKey) : "-", s.value("sizePt").toSizeF().width(),
                    s.value("sizePt").toSizeF().height(), after.marginsPt().left(), after.marginsPt().top(),
                    after.marginsPt().right(), after.marginsPt().bottom());
        std::fflush(stdout);

        if (q.name == std::string("EVERYWHERE")) {
            // A driver update: the queue now has Gutenprint's PPD, whose
            // "Postcard" is 1.4 mm shorter. The kept "Postcard" gives way to
            // the medium of the kept size.
            auto cups = PrivateCups::attach();
            const ToolRun swap =
                cups->admin("lpadmin", {"-p", q.name, "-P", qEnvironmentVariable("PENKO_TEST_UPDATED_PPD")});
            ASSERT_EQ(swap.exitCode, 0) << swap.out.toStdString();
            const auto updated = pageFor(PrinterId{false, q.name});
            ASSERT_TRUE(updated);
            EXPECT_EQ(updated->mediaKey, "w283h420");
            test::onModal<QPrintDialog>([](QPrintDialog* d) { d->accept(); });
            QString toldNow;
            test::onModal<QMessageBox>([&](QMessageBox* box) {
                toldNow = box->text();
                box->accept();
            });
            w.press("BUTTON9");
            EXPECT_EQ(toldNow, kCropTold);
        }
    }
}

} // namespace
} // namespace penko
