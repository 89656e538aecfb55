// Reading a data file from the form, "ﾌｧｲﾙ" (single) and "自動読込" (full
// auto), on random file contents, sizes around and past the 32,000-byte
// limit included: the text box gets the file's text up to its first NUL with
// every lone LF made CR LF, a file past the limit is refused with its message
// and changes no box, a full-auto file under 50 bytes is refused as well, and
// FILE_NAME names the file chosen whichever way it ends.
#include <cstdint>
#include <fuzzer/FuzzedDataProvider.h>
#include <string>

#include "datafiles/texts.h"
#include "fuzz_support.h"
#include "shell/main_form.h"

namespace {

// Up to the first NUL; a LF without a CR before it gets one.
std::string boxText(std::string_view file) {
    std::string out;
    for (size_t i = 0; i < file.size() && file[i] != '\0'; ++i) {
        if (file[i] == '\n' && (i == 0 || file[i - 1] != '\r'))
            out += '\r';
        out += file[i];
    }
    return out;
}

const char* const kProfile = "name\r\n123-4567\r\naddr1\r\naddr2\r\naddr3\r\ntel\r\nsex\r\n30\r\njob\r\nnation\r\n"
                             "14\r\n10\r\n11\r\n1\r\n2\r\n4\r\n2\r\n2\r\n2\r\n2\r\n24\r\n2\r\n2\r\n\r\n";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    // The file: the input's head once or repeated, so sizes past 32,000 come too.
    const int copies = in.ConsumeIntegralInRange(1, 3);
    const bool fullAuto = in.ConsumeBool();
    const std::string piece = in.ConsumeRemainingBytesAsString();
    std::string file;
    for (int k = 0; k < copies; ++k)
        file += piece;

    const auto& folder = penko::fuzz::scratchFolder();
    penko::fuzz::writeFile(folder / "p.CFG", kProfile);
    const std::filesystem::path path = folder / "data.txt";
    penko::fuzz::writeFile(path, file);
    penko::fuzz::MemPlatform platform;
    platform.memDialogs.fileAnswer = path.string();
    penko::MainForm form(platform, folder);
    form.MEDIT.setText("before");
    form.EDIT11.setText("before");

    FUZZ_EXPECT(form.runEvent(fullAuto ? "BUTTON10_ON" : "BUTTON1_ON"));
    FUZZ_EXPECT(platform.memDialogs.errors.empty());
    FUZZ_EXPECT(form.FILE_NAME == path.string());
    FUZZ_EXPECT(platform.pointer == penko::Pointer::Arrow);
    const auto& t = penko::datafiles::texts();
    const auto& messages = platform.memDialogs.messages;
    if (file.size() > 32000) {
        FUZZ_EXPECT(!messages.empty() && messages[0].text == t.tooLargeText);
        FUZZ_EXPECT(form.MEDIT.text() == "before" && form.EDIT11.text() == "before");
    } else if (fullAuto && file.size() < 50) {
        FUZZ_EXPECT(messages.size() == 1 && messages[0].text == t.notFullAutoText);
        FUZZ_EXPECT(form.MEDIT.text() == "before" && form.EDIT11.text() == "before");
    } else if (fullAuto) {
        FUZZ_EXPECT(form.EDIT11.text() == boxText(file));
    } else {
        FUZZ_EXPECT(messages.empty());
        FUZZ_EXPECT(form.MEDIT.text() == boxText(file));
        FUZZ_EXPECT(form.EDIT11.text() == "before");
    }
    return 0;
}
