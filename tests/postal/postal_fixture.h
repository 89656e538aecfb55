#pragma once
// Small dictionaries written in a temporary folder, in the encodings their
// sources use, and the real one from Debian's skkdic-extra when installed.
#include <gtest/gtest.h>
#include <iconv.h>

#include <filesystem>
#include <memory>
#include <string>

#include "postal/postal_dictionary.h"
#include "support/fake_platform.h"

namespace penko::test {

// UTF-8 into an iconv encoding ("EUC-JISX0213", "CP932").
inline std::string encodeAs(const char* encoding, const std::string& utf8) {
    iconv_t cd = iconv_open(encoding, "UTF-8");
    std::string out(utf8.size() * 2 + 8, '\0');
    char* src = const_cast<char*>(utf8.data());
    size_t left = utf8.size(), room = out.size();
    char* dst = out.data();
    const size_t r = iconv(cd, &src, &left, &dst, &room);
    iconv_close(cd);
    EXPECT_NE(r, static_cast<size_t>(-1)) << utf8;
    out.resize(out.size() - room);
    return out;
}

inline constexpr const char* kSkkAreas = ";; -*- coding: euc-jis-2004; -*-\n"
                                         ";; Time-stamp: <04 May 2022>\n"
                                         ";; okuri-nasi entries.\n"
                                         "0010000 /北海道札幌市北区/\n"
                                         "0010010 /北海道札幌市北区北十条西/\n"
                                         "0600810 /北海道札幌市北区北十条西/\n"
                                         "1000000 /東京都千代田区/\n"
                                         "1000001 /東京都千代田区千代田/\n"
                                         "1000005 /東京都千代田区丸の内/\n"
                                         "4980000 /愛知県弥富市/三重県桑名郡木曽岬町/\n"
                                         "5300001 /大阪府大阪市北区梅田/\n"
                                         "9200000 /石川県金沢市/\n"
                                         "9200381 /石川県金沢市中屋/\n"
                                         "9200383 /石川県金沢市古府/\n";
inline constexpr const char* kSkkOffices = ";; Time-stamp: <04 May 2022>\n"
                                           "1008994 /東京中央郵便局 @ 東京都千代田区丸の内２丁目７−２/\n"
                                           "9200381 /北菱電興　株式会社 @ 石川県金沢市古府３丁目１２/\n";

// A folder laid out as /usr/share/skk is, and an empty data folder.
struct SkkFolder {
    TempFolder folder;
    postal::Sources sources() const { return {folder / "data", folder / "skk", {}}; }
    explicit SkkFolder(const std::string& areas = kSkkAreas, const std::string& offices = kSkkOffices) {
        std::filesystem::create_directories(folder / "skk");
        folder.write("skk/SKK-JISYO.zipcode", encodeAs("EUC-JISX0213", areas));
        folder.write("skk/SKK-JISYO.office.zipcode", encodeAs("EUC-JISX0213", offices));
    }
    std::shared_ptr<postal::Dictionary> dictionary() const { return std::make_shared<postal::Dictionary>(sources()); }
};

// Debian's whole dictionary, read once for every test that asks; null when
// skkdic-extra is not installed (the caller skips, saying so).
inline std::shared_ptr<postal::Dictionary> debianDictionary() {
    static const std::shared_ptr<postal::Dictionary> d = [] {
        std::shared_ptr<postal::Dictionary> dict;
        if (std::filesystem::exists("/usr/share/skk/SKK-JISYO.zipcode"))
            dict = std::make_shared<postal::Dictionary>(postal::Sources{{}, "/usr/share/skk", {}});
        return dict;
    }();
    return d;
}

} // namespace penko::test
