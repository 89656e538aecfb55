#pragma once
// Where a printer really prints on a medium. Gutenprint's PPDs claim the
// whole sheet of every paper (ImageableArea 0 0 w h, HWMargins 0), and the
// driver then prints only what the printer reaches without borderless
// printing; libgutenprint, asked for that model and paper, gives the area its
// filter really uses. A driverless queue's PPD carries the margins the
// printer reported, and any other driver's PPD is taken at its word.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "printer/ppd.h"

namespace penko {

// The margins libgutenprint gives its driver (the PPD's StpDriverName) on
// the medium of that key and size, borderless or not; none when it does not
// know the driver. Positions past the sheet (borderless) count as no margin.
std::optional<MarginsPt> gutenprintMargins(std::string_view driver, std::string_view mediumKey, SizePt size,
                                           bool fullBleed);

// Who says where the printer prints.
enum class AreaSource {
    Ppd,        // the PPD's ImageableArea
    Driverless, // the printer's own margins, in the PPD CUPS wrote for it
    Driver,     // libgutenprint, for Gutenprint's queues
    Borderless, // borderless printing chosen: the whole sheet
    Measured,   // margins read off the test sheet and typed in
};

// What a printer leaves unprinted on each edge, in mm.
struct MarginsMm {
    double left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const MarginsMm&) const = default;
};
// The margins' range: the test sheet's edge scales run 8 mm inward.
inline constexpr double kMaxMarginMm = 8.0;

struct DriverArea {
    MarginsPt margins;
    AreaSource source = AreaSource::Ppd;
};

// The margins the printer keeps on medium with borderless printing chosen
// or not (fullBleed), by its PPD's driver.
DriverArea driverArea(const Ppd& ppd, const PrintMedium& medium, bool fullBleed);

// The job option that stops Gutenprint's driver from shrinking the page into
// what the printer reaches: the card is printed at its true size and what
// the printer cannot reach is cut.
inline constexpr std::string_view kShrinkOption = "StpiShrinkOutput";
inline constexpr std::string_view kShrinkCrop = "Crop";
// Gutenprint's borderless option and the choice that turns it on.
inline constexpr std::string_view kFullBleedOption = "StpFullBleed";
inline constexpr std::string_view kFullBleedOn = "True";

// The options every PENKO job on this queue carries, name and choice: on a
// Gutenprint queue, the crop instead of the shrink.
std::vector<std::pair<std::string, std::string>> jobOptions(const Ppd& ppd);

} // namespace penko
