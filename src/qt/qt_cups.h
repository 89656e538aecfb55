#pragma once
// libcups, loaded on the first print rather than linked: linking it would
// pull the spooler's whole library stack into every start of the program.
// Qt's CUPS plugin loads the same library, so the status read here is the
// one its submission left.
#include <cups/cups.h>

namespace penko {

struct CupsLibrary {
    decltype(&cupsGetNamedDest) getNamedDest;
    decltype(&cupsGetOption) getOption;
    decltype(&cupsFreeDests) freeDests;
    decltype(&cupsLastError) lastError;
    decltype(&cupsLastErrorString) lastErrorString;
    decltype(&ippErrorString) errorString;
};

// The library's functions, or nullptr when libcups cannot be loaded (then
// there is no CUPS printer to check either).
const CupsLibrary* cupsLibrary();

} // namespace penko
