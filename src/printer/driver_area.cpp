#include "printer/driver_area.h"

#include <algorithm>
#include <gutenprint/gutenprint.h>
#include <map>
#include <mutex>
#include <string>
#include <tuple>

namespace penko {

namespace {

double clampMargin(double m, double extent) { return std::clamp(m, 0.0, extent); }

} // namespace

std::optional<MarginsPt> gutenprintMargins(std::string_view driver, std::string_view mediumKey, SizePt size,
                                           bool fullBleed) {
    // libgutenprint loads its printers' data once; asking it again is cheap
    // but not free (a few ms), so each answer is kept.
    static std::mutex lock;
    static std::map<std::tuple<std::string, std::string, double, double, bool>, std::optional<MarginsPt>> answers;
    const std::lock_guard guard(lock);
    static const bool ready = stp_init() == 0;
    if (!ready)
        return std::nullopt;
    const auto key = std::make_tuple(std::string(driver), std::string(mediumKey), size.width, size.height, fullBleed);
    if (const auto it = answers.find(key); it != answers.end())
        return it->second;
    std::optional<MarginsPt> out;
    const std::string name(driver), paper(mediumKey);
    if (const stp_printer_t* printer = stp_get_printer_by_driver(name.c_str())) {
        stp_vars_t* v = stp_vars_create();
        stp_set_driver(v, name.c_str());
        stp_set_printer_defaults(v, printer);
        stp_set_string_parameter(v, "PageSize", paper.c_str());
        // The filter sets the page's size from the job's raster, as the PPD gives it.
        stp_set_page_width(v, size.width);
        stp_set_page_height(v, size.height);
        stp_set_boolean_parameter(v, "FullBleed", fullBleed ? 1 : 0);
        stp_dimension_t left = 0, right = 0, bottom = 0, top = 0;
        stp_get_imageable_area(v, &left, &right, &bottom, &top);
        stp_vars_destroy(v);
        // Edge positions from the top left: right and bottom are where printing ends.
        if (right > left && bottom > top)
            out =
                MarginsPt{clampMargin(left, size.width), clampMargin(top, size.height),
                          clampMargin(size.width - right, size.width), clampMargin(size.height - bottom, size.height)};
    }
    answers.emplace(key, out);
    return out;
}

DriverArea driverArea(const Ppd& ppd, const PrintMedium& medium, bool fullBleed) {
    if (ppd.gutenprint())
        if (const auto m = gutenprintMargins(ppd.stpDriver, medium.key, medium.size, fullBleed))
            return {*m, fullBleed ? AreaSource::Borderless : AreaSource::Driver};
    return {medium.margins, ppd.driverless() ? AreaSource::Driverless : AreaSource::Ppd};
}

std::vector<std::pair<std::string, std::string>> jobOptions(const Ppd& ppd) {
    std::vector<std::pair<std::string, std::string>> options;
    if (ppd.gutenprint() && ppd.offers(kShrinkOption, kShrinkCrop))
        options.emplace_back(kShrinkOption, kShrinkCrop);
    return options;
}

} // namespace penko
