// The to-full-width conversion on arbitrary bytes: every output character is
// a double-byte one, so converting again changes nothing.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/sjis.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view in(reinterpret_cast<const char*>(data), size);
    const std::string out = penko::toFullWidth(in);
    if (out.size() % 2 != 0 || out.size() > 2 * in.size() || out.size() < in.size())
        std::abort();
    for (size_t i = 0; i < out.size(); i += 2)
        if (!penko::isLeadByte(static_cast<unsigned char>(out[i])))
            std::abort();
    if (penko::toFullWidth(out) != out)
        std::abort();
    return 0;
}
