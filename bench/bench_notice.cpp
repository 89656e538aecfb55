// The notice reader on a 32000-byte plain notice (the sample notice's lines
// and the prose of a long campaign page, repeated), and on one whose every
// other line is an address, so that each postal code is read as a candidate.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "common/codec.h"
#include "common/file_io.h"
#include "entry/notice_reader.h"

namespace {

using penko::sj;

std::string fill(const std::vector<std::string>& lines, size_t bytes) {
    std::string out;
    for (size_t i = 0;; ++i) {
        const std::string& line = lines[i % lines.size()];
        if (out.size() + 2 + line.size() > bytes)
            break;
        out += (out.empty() ? "" : "\r\n") + line;
    }
    return out;
}

// The sample notice first, then the prose of a long page until 32000 bytes.
std::string plainNotice() {
    std::string sample = penko::readWholeFile(std::filesystem::path(PENKO_SOURCE_DIR) / "examples" / "kenshou.txt");
    const std::vector<std::string> prose = {
        sj("■応募方法"),
        sj("官製はがきに住所・氏名・年齢・職業・電話番号と、ご希望の賞品の番号、ご感想をお書きください。"),
        sj("【応募期間】2026年1月10日～2月28日（当日消印有効）"),
        sj("※お一人様一通に限ります。当選者の発表は賞品の発送をもってかえさせていただきます。"),
        sj("お問い合わせ：見本株式会社　お客様センター　電話 0120-000-000（受付時間 9:00～17:00）"),
        "",
    };
    return sample + "\r\n" + fill(prose, 32000 - sample.size() - 2);
}

std::string addressesNotice() {
    return fill({sj("〒100-0001　東京都千代田区千代田１－１　見本ビル５階"), sj("見本株式会社　プレゼント係"), ""},
                32000);
}

// A page flattened onto one line: the plain notice with its breaks made blanks.
std::string flatNotice() {
    std::string out;
    for (const std::string text = plainNotice(); char c : text)
        if (c == '\n')
            out += sj("　");
        else if (c != '\r')
            out += c;
    return out;
}
void run(benchmark::State& state, const std::string& text) {
    for (auto _ : state)
        benchmark::DoNotOptimize(penko::proposeMarks(text, nullptr));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

void BM_ProposeMarks32000BytePlainNotice(benchmark::State& state) { run(state, plainNotice()); }
void BM_ProposeMarks32000ByteNoticeOfAddresses(benchmark::State& state) { run(state, addressesNotice()); }
void BM_ProposeMarks32000ByteNoticeOnOneLine(benchmark::State& state) { run(state, flatNotice()); }

} // namespace

BENCHMARK(BM_ProposeMarks32000BytePlainNotice)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProposeMarks32000ByteNoticeOfAddresses)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProposeMarks32000ByteNoticeOnOneLine)->Unit(benchmark::kMillisecond);
