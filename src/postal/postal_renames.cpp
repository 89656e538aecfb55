#include "postal/postal_renames.h"

namespace penko::postal {

namespace {

// 浜松市's seven wards became three on 2024-01-01 (日本郵便, 郵便番号の変更
// 2024年1月): the codes stayed, the wards' names changed. 北区's 三方原
// towns joined 中央区, the rest of it 浜名区 with 浜北区; 天竜区 kept its name.
constexpr std::string_view kMikatahara = "初生町、三方原町、東三方町、豊岡町、三幸町、大原町、根洗町";

constexpr Rename kRenames[] = {
    {{2024, 1}, "静岡県", "浜松市中区", "浜松市中央区", {}, false},
    {{2024, 1}, "静岡県", "浜松市東区", "浜松市中央区", {}, false},
    {{2024, 1}, "静岡県", "浜松市西区", "浜松市中央区", {}, false},
    {{2024, 1}, "静岡県", "浜松市南区", "浜松市中央区", {}, false},
    {{2024, 1}, "静岡県", "浜松市北区", "浜松市中央区", kMikatahara, false},
    {{2024, 1}, "静岡県", "浜松市北区", "浜松市浜名区", kMikatahara, true},
    {{2024, 1}, "静岡県", "浜松市浜北区", "浜松市浜名区", {}, false},
};

} // namespace

std::span<const Rename> knownRenames() { return kRenames; }

} // namespace penko::postal
