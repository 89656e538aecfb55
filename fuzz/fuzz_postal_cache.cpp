// The postal cache's whole file: any bytes are a content or nothing, never
// a crash or an exception. An input whose first byte is odd has its head,
// length and checksum made right, so the fields and the index behind them
// meet the fuzzer too (seeded with real caches). A content read is asked
// about codes and addresses, written again and read back the same.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "postal/postal_dictionary.h"
#include "postal/postal_index.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view in(reinterpret_cast<const char*>(data), size);
    std::string bytes;
    if (!in.empty() && (in[0] & 1)) {
        bytes = penko::postal::sealCache(in.substr(1));
    } else {
        bytes = std::string(in);
    }
    const auto content = penko::postal::readCacheBytes(bytes);
    if (!content)
        return 0;
    FUZZ_EXPECT(content->index != nullptr && !content->info.sources.empty());
    const penko::postal::Index& index = *content->index;
    FUZZ_EXPECT(index.codeCount() == content->info.codeCount);
    for (uint32_t code : {1000001u, 9200381u, 0u, 9999999u})
        (void)index.hasCode(code);
    (void)index.areasForAddress("東京都千代田区丸の内");
    (void)index.fits(1000005, penko::postal::prepareAddress({"東京都千代田区丸の内"}));
    const std::string again = penko::postal::cacheFileBytes(content->key, content->info, index);
    const auto back = penko::postal::readCacheBytes(again);
    FUZZ_EXPECT(back && back->key == content->key && back->info.codeCount == content->info.codeCount &&
                back->info.sources.size() == content->info.sources.size());
    FUZZ_EXPECT(penko::postal::cacheFileBytes(back->key, back->info, *back->index) == again);
    return 0;
}
