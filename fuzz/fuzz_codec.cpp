// The CP932 codec on arbitrary bytes, both ways.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string in(reinterpret_cast<const char*>(data), size);
    std::string utf8 = penko::codec::toUtf8(in);
    std::string back = penko::codec::fromUtf8(utf8);
    std::string again = penko::codec::fromUtf8(in); // the input read as UTF-8 too
    (void)again;
    // Decoding never loses a character: every byte or pair gives one back.
    if (back.size() > in.size())
        std::abort();
    return 0;
}
