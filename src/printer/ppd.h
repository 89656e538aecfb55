#pragma once
// What a CUPS queue's PPD says of the printer, read from its text as the
// driver wrote it: the media with their sizes and printable areas, the
// driver's name and the options' defaults. Qt's list of a queue's page sizes
// cannot tell the media apart: it gives every size whose key or measure is
// near a standard one the standard measure, so Gutenprint's "Postcard"
// (283 x 416 pt) and its "w283h420" (the 100 x 148 mm card) both come out as
// 284 x 419. Only the PPD's own figures tell which medium is the card.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace penko {

struct SizePt {
    double width = 0, height = 0;
    bool operator==(const SizePt&) const = default;
};

// What the printer leaves unprinted on each edge.
struct MarginsPt {
    double left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const MarginsPt&) const = default;
};

struct PrintMedium {
    std::string key;   // the PPD's option key, e.g. "w283h420": what a job's media names
    std::string name;  // its translation as the PPD has it, e.g. "Hagaki Card"
    SizePt size;       // *PaperDimension, portrait as the PPD lists it
    MarginsPt margins; // from *ImageableArea
    bool hasMargins() const;
};

struct Ppd {
    std::vector<PrintMedium> media;                           // in the PPD's order
    std::string defaultKey;                                   // *DefaultPageSize
    std::string nickName;                                     // *NickName
    std::string stpDriver;                                    // *StpDriverName: Gutenprint's name of the model
    std::map<std::string, std::string, std::less<>> defaults; // *DefaultOption: choice
    std::map<std::string, std::vector<std::string>, std::less<>> choices; // each option's choices

    // A queue made from Gutenprint's driver: its NickName ends in
    // "CUPS+Gutenprint v5.3.4" (or another version) and it names the model.
    bool gutenprint() const;
    // A queue CUPS made for an IPP Everywhere printer: its ImageableArea is
    // the printer's own margins, as it reported them.
    bool driverless() const;
    // The option's default choice, empty when the PPD has no such option.
    std::string defaultChoice(std::string_view option) const;
    bool offers(std::string_view option, std::string_view choice) const;
};

// Reads *PaperDimension, *ImageableArea, *DefaultPageSize, *NickName,
// *StpDriverName and every option's choices and default; a medium without a
// PaperDimension is left out.
Ppd readPpd(std::string_view ppd);

// Sizes within this of each other are the same medium.
inline constexpr double kMediumToleranceMm = 0.5;

// The medium measuring size (width, height) within kMediumToleranceMm in
// that orientation. Where several do (a borderless variant beside the
// ordinary one), the first that keeps margins; else the first.
std::optional<PrintMedium> mediumOfSize(const std::vector<PrintMedium>& media, SizePt size);
// The 100 x 148 mm card, portrait, by its size alone.
std::optional<PrintMedium> postcardMedium(const std::vector<PrintMedium>& media);
// The medium with that key, if the queue still has it.
std::optional<PrintMedium> mediumOfKey(const std::vector<PrintMedium>& media, std::string_view key);

} // namespace penko
