#include "qt/qt_print_media.h"

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <cmath>
#include <ctime>
#include <dlfcn.h>
#include <unistd.h>

#include "printing/card_geometry.h"

namespace penko {

namespace {

constexpr double kPtPerMm = 72.0 / 25.4;

// One main keyword line: *Keyword Option/Translation: "value". The option
// and the value may be empty.
struct PpdLine {
    std::string_view keyword, option, translation, value;
};

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

std::optional<PpdLine> splitLine(std::string_view line) {
    if (line.size() < 2 || line[0] != '*' || line[1] == '%')
        return std::nullopt;
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos)
        return std::nullopt;
    PpdLine l;
    std::string_view head = line.substr(1, colon - 1);
    const size_t space = head.find_first_of(" \t");
    l.keyword = head.substr(0, space);
    if (space != std::string_view::npos) {
        std::string_view option = trim(head.substr(space));
        const size_t slash = option.find('/');
        l.option = option.substr(0, slash);
        if (slash != std::string_view::npos)
            l.translation = option.substr(slash + 1);
    }
    std::string_view value = trim(line.substr(colon + 1));
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        value = value.substr(1, value.size() - 2);
    l.value = value;
    return l;
}

std::vector<double> numbers(std::string_view text) {
    std::vector<double> out;
    const QList<QByteArray> parts =
        QByteArray(text.data(), static_cast<qsizetype>(text.size())).simplified().split(' ');
    for (const QByteArray& p : parts) {
        bool ok = false;
        const double v = p.toDouble(&ok);
        if (ok)
            out.push_back(v);
    }
    return out;
}

QString text(std::string_view s) {
    const QByteArray bytes(s.data(), static_cast<qsizetype>(s.size()));
    const QString utf8 = QString::fromUtf8(bytes);
    return utf8.contains(QChar::ReplacementCharacter) ? QString::fromLatin1(bytes) : utf8;
}

bool near(double a, double b) { return std::abs(a - b) <= kMediumToleranceMm * kPtPerMm; }

// libcups's PPD fetch, loaded like the rest of libcups (see cups_job.h);
// declared here, as ppd.h marks the whole PPD interface deprecated.
using GetPpd3 = int (*)(void* http, const char* name, time_t* modtime, char* buffer, size_t bufsize);
constexpr int kHttpOk = 200;

GetPpd3 getPpd3() {
    static const GetPpd3 fn = [] {
        void* handle = dlopen("libcups.so.2", RTLD_NOW | RTLD_GLOBAL);
        return handle ? reinterpret_cast<GetPpd3>(dlsym(handle, "cupsGetPPD3")) : nullptr;
    }();
    return fn;
}

} // namespace

bool PrintMedium::hasMargins() const {
    constexpr double none = 0.01;
    return marginsPt.left() > none || marginsPt.top() > none || marginsPt.right() > none || marginsPt.bottom() > none;
}

PpdMedia parsePpdMedia(std::string_view ppd) {
    PpdMedia out;
    QHash<QString, std::vector<double>> areas;
    size_t at = 0;
    while (at < ppd.size()) {
        size_t end = ppd.find('\n', at);
        if (end == std::string_view::npos)
            end = ppd.size();
        const std::optional<PpdLine> l = splitLine(ppd.substr(at, end - at));
        at = end + 1;
        if (!l)
            continue;
        if (l->keyword == "DefaultPageSize") {
            out.defaultKey = text(l->value);
        } else if (l->keyword == "PaperDimension" && !l->option.empty()) {
            const std::vector<double> v = numbers(l->value);
            if (v.size() == 2 && v[0] > 0 && v[1] > 0)
                out.media.push_back({text(l->option), text(l->translation.empty() ? l->option : l->translation),
                                     QSizeF(v[0], v[1]), QMarginsF()});
        } else if (l->keyword == "ImageableArea" && !l->option.empty()) {
            std::vector<double> v = numbers(l->value);
            if (v.size() == 4)
                areas.insert(text(l->option), std::move(v));
        }
    }
    // PostScript's corners (lower left, upper right) from the page's lower left.
    for (PrintMedium& m : out.media)
        if (auto it = areas.constFind(m.key); it != areas.constEnd()) {
            const std::vector<double>& a = *it;
            m.marginsPt = QMarginsF(std::max(0.0, a[0]), std::max(0.0, m.sizePt.height() - a[3]),
                                    std::max(0.0, m.sizePt.width() - a[2]), std::max(0.0, a[1]));
        }
    return out;
}

std::optional<PrintMedium> mediumOfSize(const std::vector<PrintMedium>& media, QSizeF sizePt) {
    std::optional<PrintMedium> first;
    for (const PrintMedium& m : media) {
        if (!near(m.sizePt.width(), sizePt.width()) || !near(m.sizePt.height(), sizePt.height()))
            continue;
        if (m.hasMargins())
            return m;
        if (!first)
            first = m;
    }
    return first;
}

std::optional<PrintMedium> postcardMedium(const std::vector<PrintMedium>& media) {
    return mediumOfSize(media, QSizeF(kCardWidthMm * kPtPerMm, kCardHeightMm * kPtPerMm));
}

std::optional<PrintMedium> mediumOfKey(const std::vector<PrintMedium>& media, const QString& key) {
    for (const PrintMedium& m : media)
        if (m.key == key)
            return m;
    return std::nullopt;
}

PpdMedia queueMedia(const QString& printerName) {
    const GetPpd3 get = getPpd3();
    if (get == nullptr || printerName.isEmpty())
        return {};
    const QByteArray queue = printerName.section('/', 0, 0).toLocal8Bit();
    // Fetched each time: the spooler's "not modified" goes by whole seconds
    // and by when the copy was fetched, so it can miss a driver update made
    // just after a print.
    char path[1024] = "";
    time_t modified = 0;
    if (get(nullptr, queue.constData(), &modified, path, sizeof path) != kHttpOk)
        return {};
    QFile file(QString::fromLocal8Bit(path));
    const QByteArray ppd = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    file.close();
    // libcups hands over a temporary copy (or a link to the spooler's file): ours to remove.
    ::unlink(path);
    return parsePpdMedia(std::string_view(ppd.constData(), static_cast<size_t>(ppd.size())));
}

} // namespace penko
