// The zip reader under a size cap: any bytes give an entry of at most the
// cap or nothing. Half the inputs are made a well-formed zip of one entry
// (stored or deflated, its declared size true or not) whose content is the
// rest of the input: it is read back exactly when it is true and fits.
#include <zlib.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "postal/postal_readers.h"

namespace {

constexpr size_t kCap = 4096;

std::string zipOf(const std::string& content, bool deflated, uint32_t declared) {
    std::string data = content;
    if (deflated) {
        z_stream z{};
        deflateInit2(&z, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
        data.assign(deflateBound(&z, content.size()), '\0');
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(content.data()));
        z.avail_in = static_cast<uInt>(content.size());
        z.next_out = reinterpret_cast<Bytef*>(data.data());
        z.avail_out = static_cast<uInt>(data.size());
        deflate(&z, Z_FINISH);
        data.resize(z.total_out);
        deflateEnd(&z);
    }
    auto le = [](std::string& s, uint32_t v, int n) {
        for (int i = 0; i < n; ++i)
            s += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    const std::string name = "KEN_ALL.CSV";
    const uint16_t method = deflated ? 8 : 0;
    auto header = [&](std::string& s, bool central) {
        le(s, central ? 0x02014b50 : 0x04034b50, 4);
        if (central)
            le(s, 20, 2);
        le(s, 20, 2), le(s, 0, 2), le(s, method, 2), le(s, 0, 2), le(s, 0x5821, 2), le(s, 0, 4);
        le(s, static_cast<uint32_t>(data.size()), 4), le(s, declared, 4);
        le(s, static_cast<uint32_t>(name.size()), 2), le(s, 0, 2);
        if (central)
            le(s, 0, 2), le(s, 0, 2), le(s, 0, 2), le(s, 0, 4), le(s, 0, 4);
        s += name;
    };
    std::string zip;
    header(zip, false);
    zip += data;
    const uint32_t centralAt = static_cast<uint32_t>(zip.size());
    std::string central;
    header(central, true);
    zip += central;
    le(zip, 0x06054b50, 4), le(zip, 0, 2), le(zip, 0, 2), le(zip, 1, 2), le(zip, 1, 2);
    le(zip, static_cast<uint32_t>(central.size()), 4), le(zip, centralAt, 4), le(zip, 0, 2);
    return zip;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view in(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> names = {"ken_all.csv", "jigyosyo.csv"};
    if (in.size() < 2 || (in[0] & 1) == 0) {
        const auto entry = penko::postal::unzipEntry(in, names, kCap);
        FUZZ_EXPECT(!entry || entry->content.size() <= kCap);
        return 0;
    }
    // A made zip: bit 1 deflates, bit 2 declares a wrong size; a content
    // of repeated bytes past the cap is a small bomb.
    const bool deflated = in[0] & 2, lie = in[0] & 4;
    std::string content(in.substr(2));
    if (in[0] & 8)
        content = std::string(static_cast<size_t>(static_cast<unsigned char>(in[1])) * 64,
                              content.empty() ? 'x' : content[0]);
    const uint32_t trueSize = static_cast<uint32_t>(content.size());
    const uint32_t declared = lie ? trueSize ^ (1u + static_cast<unsigned char>(in[1])) : trueSize;
    const auto entry = penko::postal::unzipEntry(zipOf(content, deflated, declared), names, kCap);
    const bool expected = declared == trueSize && trueSize <= kCap;
    FUZZ_EXPECT(entry.has_value() == expected);
    if (entry)
        FUZZ_EXPECT(entry->content == content && entry->name == "ken_all.csv");
    return 0;
}
