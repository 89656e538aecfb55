#include "datafiles/full_auto_append.h"

#include "common/codec.h"
#include "common/error.h"
#include "common/file_io.h"
#include "common/sjis.h"
#include "datafiles/entry_cutter.h"

namespace penko {

std::string fullAutoEntry(std::string_view text) {
    static const std::string star = sj("☆"), blank = sj("　");
    std::string out;
    bool headed = false;
    size_t start = 0;
    for (;;) {
        const size_t lf = text.find('\n', start);
        std::string_view line = text.substr(start, lf == std::string_view::npos ? std::string_view::npos : lf - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (!headed) {
            if (!line.empty()) {
                out += isHeadLine(line) ? "" : star;
                out.append(line);
                out += CRLF;
                headed = true;
            }
        } else {
            if (isHeadLine(line))
                out += blank;
            out.append(line);
            out += CRLF;
        }
        if (lf == std::string_view::npos)
            break;
        start = lf + 1;
    }
    // Trailing empty lines would only part this entry from the next.
    while (out.size() >= 4 && out.compare(out.size() - 4, 4, "\r\n\r\n") == 0)
        out.resize(out.size() - 2);
    return out;
}

AppendOutcome appendToFullAuto(const std::filesystem::path& path, std::string_view entry,
                               const std::function<void(std::chrono::milliseconds)>& pause) {
    // A full-auto file linked from elsewhere is updated where it lives.
    const std::filesystem::path target = linkTarget(path);
    // Two PENKOs adding at once would each write what they read, and one
    // entry would be lost: the read, the change and the write go together.
    const FileLock lock(target, std::chrono::seconds(3), pause);
    std::string old;
    bool exists = true;
    std::uintmax_t oldSize = 0;
    try {
        oldSize = readFileUpTo(target, kMaxFullAutoBytes, old);
    } catch (const Error& e) {
        if (e.code() != ErrFileNotFound)
            throw;
        exists = false;
    }
    AppendOutcome outcome;
    if (oldSize > kMaxFullAutoBytes) {
        // Refused by its size alone, never read.
        outcome.size = oldSize + entry.size();
        return outcome;
    }
    if (exists)
        requireReplaceable(target);
    // An old end-of-file mark goes; a last line without its break gets one,
    // or it would join the new head line.
    std::string content = old;
    while (!content.empty() && content.back() == '\x1a')
        content.pop_back();
    if (!content.empty() && content.back() != '\n')
        content += CRLF;
    content.append(entry);
    outcome.size = content.size();
    if (content.size() > kMaxFullAutoBytes)
        return outcome;
    // The backup holds the same entries, so nobody may read it who may not
    // read the file.
    if (exists)
        replaceFile(std::filesystem::path(path) += ".bak", old, target);
    replaceFile(target, content);
    outcome.written = true;
    return outcome;
}

std::string fullAutoTooLargeText(std::uintmax_t size) {
    return sj("全自動ファイルは 32000 バイトまでです。この応募を加えると ") + std::to_string(size) +
           sj(" バイトになるため、追加しませんでした。");
}

} // namespace penko
