// What a queue's PPD says, and where the printer really prints: Gutenprint's
// PPDs against the filter that prints for them (cupsfilter runs the whole
// chain and logs the area rastertogutenprint uses), driverless and other
// PPDs taken at their word.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <unistd.h>

#include "printer/driver_area.h"
#include "printer/ppd.h"
#include "printing/card_geometry.h"

namespace penko {
namespace {

const char* const kGutenprint = "/usr/lib/cups/driver/gutenprint.5.3";
const char* const kCupsfilter = "/usr/sbin/cupsfilter";

// Runs the command through the shell and returns its standard output only; a caller that wants the
// error output must redirect it. The exit status is dropped, so a failed command shows only as
// empty or short text.
std::string run(const std::string& command) {
    std::string out;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char buf[65536];
        // fread returns 0 at the end of the pipe, which ends the loop; a short read is appended
        // with its real length n.
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;)
            out.append(buf, n);
        ::pclose(p);
    }
    return out;
}

// Error output is thrown away, so a model the driver does not know gives text that fails the
// gutenprint() assertion in the caller.
std::string gutenprintPpd(const std::string& model) {
    return run(std::string(kGutenprint) + " cat gutenprint.5.3://" + model + "/expert 2>/dev/null");
}

// A PPD as CUPS writes one for a driverless (IPP Everywhere) queue: the
// card with a borderless variant listed first, beside a 4 x 6 in card.
const char* const kDriverless = R"(*PPD-Adobe: "4.3"
*NickName: "PENKO Test Everywhere, driverless, 2.4.2"
*OpenUI *PageSize: PickOne
*DefaultPageSize: A4
*PageSize A4/A4: "<</PageSize[595.28 841.89]>>setpagedevice"
*PageSize Postcard.Borderless/Postcard (Borderless): "<</PageSize[283.46 419.53]>>setpagedevice"
*PageSize Postcard/Postcard: "<</PageSize[283.46 419.53]>>setpagedevice"
*CloseUI: *PageSize
*ImageableArea A4/A4: "8.50 8.50 586.78 833.39"
*PaperDimension A4/A4: "595.28 841.89"
*ImageableArea Postcard.Borderless/Postcard (Borderless): "0.00 0.00 283.46 419.53"
*PaperDimension Postcard.Borderless/Postcard (Borderless): "283.46 419.53"
*ImageableArea Postcard/Postcard: "8.50 8.50 274.96 411.03"
*PaperDimension Postcard/Postcard: "283.46 419.53"
*ImageableArea 4x6/4 x 6": "8.50 8.50 279.50 423.50"
*PaperDimension 4x6/4 x 6": "288.00 432.00"
)";

// The small PPD mixes line endings, a tab after a colon, a size with no dimension and an option
// without OpenUI, so that each reading rule is met once.
TEST(Ppd, ReadsTheMediaTheDriverAndTheOptions) {
    // ImageableArea's corners are measured from the lower left.
    const Ppd m = readPpd("*NickName: \"Canon X - CUPS+Gutenprint v5.3.4\"\r\n*StpDriverName:\t\"bjc-X\"\n"
                          "*PaperDimension X/X Card: \"200 300\"\n*ImageableArea X/X Card: \"1 2 197 296\"\n"
                          "*DefaultPageSize: X\n*PageSize Y: \"no dimension\"\n"
                          "*OpenUI *StpiShrinkOutput/Shrink: PickOne\n*DefaultStpiShrinkOutput: Shrink\n"
                          "*StpiShrinkOutput Shrink/Shrink: \"\"\n*StpiShrinkOutput Crop/Crop: \"\"\n"
                          "*CloseUI: *StpiShrinkOutput\n*StpFullBleed True/Yes: \"not declared\"\n");
    // Y has a PageSize line but no PaperDimension, so it does not count as a medium.
    ASSERT_EQ(m.media.size(), 1u);
    EXPECT_EQ(m.media[0].name, "X Card");
    // The order is left, top, right, bottom. On a 200 x 300 sheet the corners 1 2 and 197 296 give
    // left 1, top 300 - 296 = 4, right 200 - 197 = 3 and bottom 2.
    EXPECT_EQ(m.media[0].margins, (MarginsPt{1, 4, 3, 2}));
    EXPECT_EQ(m.defaultKey, "X");
    EXPECT_EQ(m.stpDriver, "bjc-X");
    EXPECT_TRUE(m.gutenprint());
    EXPECT_FALSE(m.driverless());
    EXPECT_EQ(m.defaultChoice("StpiShrinkOutput"), "Shrink");
    EXPECT_TRUE(m.offers("StpiShrinkOutput", "Crop"));
    EXPECT_FALSE(m.offers("StpiShrinkOutput", "Expand"));
    EXPECT_FALSE(m.offers("StpFullBleed", "True")) << "an option no OpenUI declares";
    // The default is Shrink and Crop is offered, so the job must ask for Crop itself.
    EXPECT_EQ(jobOptions(m), (std::vector<std::pair<std::string, std::string>>{{"StpiShrinkOutput", "Crop"}}));

    // The rows show that Gutenprint needs both marks, the nickname and the StpDriverName; either
    // alone is not enough. Driverless is told from the nickname.
    const struct {
        const char* what;
        const char* ppd;
        bool gutenprint, driverless;
    } drivers[] = {
        {"Gutenprint", "*NickName: \"Epson EP 302 - CUPS+Gutenprint v5.3.4\"\n*StpDriverName: \"escp2-ep302\"\n", true,
         false},
        {"a nickname alone", "*NickName: \"Epson EP 302 - CUPS+Gutenprint v5.3.4\"\n", false, false},
        {"a driver name alone", "*NickName: \"Epson EP 302\"\n*StpDriverName: \"escp2-ep302\"\n", false, false},
        {"driverless", kDriverless, false, true},
        {"IPP Everywhere", "*NickName: \"Brother HL - IPP Everywhere\"\n", false, true},
    };
    for (const auto& d : drivers) {
        SCOPED_TRACE(d.what);
        const Ppd p = readPpd(d.ppd);
        EXPECT_EQ(p.gutenprint(), d.gutenprint);
        EXPECT_EQ(p.driverless(), d.driverless);
        // Being Gutenprint is not enough: none of these PPDs offers the Crop choice, so nothing
        // may be sent.
        EXPECT_TRUE(jobOptions(p).empty()) << "no Crop choice offered";
    }
}

TEST(Ppd, TheSizeRuleKeepsHalfAMillimetreAndPrefersMargins) {
    const SizePt card{mmToPoints(100), mmToPoints(148)};
    // The key doubles as the name, and one margin serves all four sides; 0 makes a borderless
    // medium.
    auto medium = [](const char* key, double wMm, double hMm, double marginPt) {
        return PrintMedium{key, key, {mmToPoints(wMm), mmToPoints(hMm)}, {marginPt, marginPt, marginPt, marginPt}};
    };
    // The limit applies to width and height alike: 100.45 x 147.55 mm is 0.45 off in both and
    // passes, while 147.4 mm is 0.6 short and fails. A height of 416 pt is about 146.8 mm, 1.2
    // short. A landscape sheet is not turned to fit. Among sheets that fit, one with margins beats
    // an earlier one without.
    const struct {
        const char* what;
        std::vector<PrintMedium> media;
        const char* chosen; // "" for none
    } cases[] = {
        {"exact", {medium("A6", 105, 148, 12), medium("Hagaki", 100, 148, 12)}, "Hagaki"},
        {"0.45 mm off", {medium("Near", 100.45, 147.55, 0)}, "Near"},
        {"0.6 mm off", {medium("Far", 100, 147.4, 0)}, ""},
        {"146.8 mm high", {medium("Postcard", pointsToMm(283), pointsToMm(416), 0)}, ""},
        {"landscape only", {medium("HagakiL", 148, 100, 5)}, ""},
        {"borderless first", {medium("Card.FB", 100, 148, 0), medium("Card", 100, 148, 5)}, "Card"},
        {"borderless only", {medium("Card.FB", 100, 148, 0), medium("Card.FB2", 100, 148, 0)}, "Card.FB"},
        {"none", {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto chosen = postcardMedium(c.media);
        // No medium becomes an empty key, which matches the "" rows.
        EXPECT_EQ(chosen ? chosen->key : std::string(), c.chosen);
        // Compares only whether a sheet was found, so both functions must keep the same size rule.
        EXPECT_EQ(mediumOfSize(c.media, card).has_value(), chosen.has_value());
    }
    const Ppd everywhere = readPpd(kDriverless);
    // The default is A4, so the postcard below is chosen by its size, not by the queue's default.
    EXPECT_EQ(everywhere.defaultKey, "A4");
    const auto chosen = postcardMedium(everywhere.media);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->key, "Postcard") << "the one with margins, not the borderless one listed first";
    const DriverArea area = driverArea(everywhere, *chosen, false);
    EXPECT_EQ(area.source, AreaSource::Driverless);
    // Postcard is 283.46 x 419.53 pt with its upper right corner at 274.96 411.03, which leaves
    // 8.5 on each side.
    EXPECT_EQ(area.margins, (MarginsPt{8.5, 8.5, 8.5, 8.5}));
}

// A one-page PDF of size, painted black all over.
std::string blackPdf(SizePt size, const std::filesystem::path& path) {
    char box[64];
    std::snprintf(box, sizeof box, "%.2f %.2f", size.width, size.height);
    const std::string content = std::string("0 0 0 rg 0 0 ") + box + " re f";
    // Object numbers are the array index plus one, and the references inside the strings rely on
    // it: 2 is the page tree, 3 the page, 4 its content. Reordering the array breaks them.
    const std::string objects[] = {
        "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        std::string("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 ") + box + "] /Contents 4 0 R >>",
        "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream"};
    std::string pdf = "%PDF-1.4\n";
    std::vector<size_t> offsets;
    for (size_t i = 0; i < std::size(objects); ++i) {
        // Taken before the object is appended, because the cross-reference table needs the byte
        // where "N 0 obj" begins.
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const size_t xref = pdf.size();
    // Five entries: the free entry for object 0 and the four objects above. The trailer's Size
    // must agree.
    pdf += "xref\n0 5\n0000000000 65535 f \n";
    for (size_t o : offsets) {
        char line[32];
        // A cross-reference entry is exactly 20 bytes long, so the zero padding and the space
        // before the newline are both needed.
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", o);
        pdf += line;
    }
    pdf += "trailer\n<< /Size 5 /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    // Binary mode keeps the newlines as they are, or the offsets would be wrong. The temporary
    // stream closes at the end of the statement, so the file is complete before its path is
    // returned.
    std::ofstream(path, std::ios::binary) << pdf;
    return path.string();
}

// What rastertogutenprint logs for one page: the area it prints and whether it shrinks.
struct FilterLog {
    // Stays false when the log has no area line, which tells a failed filter run from an area of
    // zeros.
    bool found = false;
    double l = 0, t = 0, w = 0, h = 0;
    // -1 means that the log says nothing about shrinking, so silence cannot pass for the 0 the
    // test expects.
    int shrink = -1; // "shrink page to fit N"
};
FilterLog filterLog(const std::string& log) {
    FilterLog f;
    std::smatch m;
    // The numbers may be negative, since the area can begin outside the sheet.
    static const std::regex area(R"(L: ([-\d.]+)\s+T: ([-\d.]+)\s+W: ([-\d.]+)\s+H: ([-\d.]+))");
    static const std::regex shrink(R"(shrink page to fit (\d))");
    // The last of each: the filter logs the area again once it has the page.
    for (auto it = std::sregex_iterator(log.begin(), log.end(), area); it != std::sregex_iterator(); ++it) {
        f.found = true;
        f.l = std::stod((*it)[1]);
        f.t = std::stod((*it)[2]);
        f.w = std::stod((*it)[3]);
        f.h = std::stod((*it)[4]);
    }
    if (std::regex_search(log, m, shrink))
        f.shrink = std::stoi(m[1]);
    return f;
}

// The area in points from the top-left, cut to the sheet.
struct AreaPt {
    double l, t, w, h;
};
// The far edges are worked out from the uncut l and t, then cut. With l = -5 and w = 293 on a
// sheet 283 wide, left is 0, the right edge is min(283, 288) = 283 and the width is 283.
AreaPt clampedArea(double l, double t, double w, double h, SizePt size) {
    const double left = std::max(0.0, l), top = std::max(0.0, t);
    return {left, top, std::min(size.width, l + w) - left, std::min(size.height, t + h) - top};
}

TEST(DriverArea, GutenprintsAreaIsWhatItsFilterLogsAndTheJobIsCroppedNotShrunk) {
    for (const char* tool : {kGutenprint, kCupsfilter, "/usr/lib/cups/filter/rastertogutenprint.5.3"})
        if (::access(tool, X_OK) != 0)
            GTEST_SKIP() << tool << " is missing (printer-driver-gutenprint, cups-filters)";
    // The process id keeps test runs going on at the same time out of each other's files.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("penko-area-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::printf("%-22s %-9s %-20s %-5s %-22s %-28s %s\n", "model", "medium", "PPD area (pt)", "bl", "driver area (pt)",
                "logged L T W H", "shrink");
    for (const char* model : {"bjc-PIXUS-iP4930", "bjc-PIXUS-iP110", "escp2-ep302", "escp2-px650"}) {
        SCOPED_TRACE(model);
        const std::string text = gutenprintPpd(model);
        const Ppd ppd = readPpd(text);
        ASSERT_TRUE(ppd.gutenprint()) << ppd.nickName;
        const auto card = postcardMedium(ppd.media);
        ASSERT_TRUE(card);
        EXPECT_EQ(card->key, "w283h420");
        // This is why the PPD's own area cannot be used for these queues, and why driverArea() is
        // held against the filter's log below.
        EXPECT_FALSE(card->hasMargins()) << "Gutenprint's PPDs claim the whole card";
        EXPECT_EQ(ppd.defaultChoice(kShrinkOption), "Shrink") << "the fault the crop mends";
        const std::filesystem::path ppdPath = dir / (std::string(model) + ".ppd");
        // cupsfilter reads the PPD from a file, so the text that readPpd() parsed is written out
        // unchanged; both sides then work from the same PPD.
        std::ofstream(ppdPath) << text;
        const std::string pdf = blackPdf(card->size, dir / "card.pdf");
        for (const bool borderless : {false, true}) {
            SCOPED_TRACE(borderless ? "borderless" : "with margins");
            const DriverArea area = driverArea(ppd, *card, borderless);
            EXPECT_EQ(area.source, borderless ? AreaSource::Borderless : AreaSource::Driver);
            std::string options = " -o media=" + card->key;
            // Passes what PENKO's own jobs would ask for, so the Crop choice under test comes from
            // jobOptions() and not from the test.
            for (const auto& [name, choice] : jobOptions(ppd))
                options += " -o " + name + "=" + choice;
            // Full bleed is not part of jobOptions(), so the borderless run adds it here.
            if (borderless)
                options += std::string(" -o ") + std::string(kFullBleedOption) + "=" + std::string(kFullBleedOn);
            // The order of the redirections matters: errors go to the pipe first, then the printer
            // data is dropped. The other way round the log would be lost too.
            const std::string log = run(std::string(kCupsfilter) + " -e -p " + ppdPath.string() + " -m printer/penko" +
                                        options + " " + pdf + " 2>&1 >/dev/null");
            const FilterLog f = filterLog(log);
            // On failure only the end of a long log is shown: of 5000 characters, the last 3000.
            ASSERT_TRUE(f.found) << log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
            EXPECT_EQ(f.shrink, 0) << "PENKO's job is not shrunk";
            // Margins cannot describe an area beyond the sheet, so the logged one is cut to the
            // card before the two are compared.
            const AreaPt logged = clampedArea(f.l, f.t, f.w, f.h, card->size);
            const MarginsPt& m = area.margins;
            EXPECT_NEAR(m.left, logged.l, 0.5);
            EXPECT_NEAR(m.top, logged.t, 0.5);
            // The margins are turned back into a width and height, so right and bottom are checked
            // as well, each to half a point.
            EXPECT_NEAR(card->size.width - m.left - m.right, logged.w, 0.5);
            EXPECT_NEAR(card->size.height - m.top - m.bottom, logged.h, 0.5);
            char row[256];
            // The table is for reading only and checks nothing. It prints the logged area uncut,
            // so it may differ from the driver area beside it.
            std::snprintf(row, sizeof row, "%-22s %-9s %g %g %g %g %-9s %-5s %g %g %g %g %-14s %g %g %g %g %-12s %d\n",
                          model, card->key.c_str(), card->margins.left, card->margins.top,
                          card->size.width - card->margins.left - card->margins.right,
                          card->size.height - card->margins.top - card->margins.bottom, "", borderless ? "on" : "off",
                          m.left, m.top, card->size.width - m.left - m.right, card->size.height - m.top - m.bottom, "",
                          f.l, f.t, f.w, f.h, "", f.shrink);
            std::printf("%s", row);
        }
        // Without the crop the driver shrinks the card into its area: the fault itself.
        const std::string shrunk = run(std::string(kCupsfilter) + " -e -p " + ppdPath.string() +
                                       " -m printer/penko -o media=" + card->key + " " + pdf + " 2>&1 >/dev/null");
        // The same card and PPD without jobOptions() give 1, which shows that the 0 above comes
        // from the Crop option and is not what the filter does anyway.
        EXPECT_EQ(filterLog(shrunk).shrink, 1);
    }
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace penko
