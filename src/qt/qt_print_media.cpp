#include "qt/qt_print_media.h"

#include <QByteArray>
#include <QFile>
#include <ctime>
#include <dlfcn.h>
#include <unistd.h>

namespace penko {

namespace {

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

// A PPD's translations are UTF-8 or, in older ones, Latin-1.
QString ppdText(const std::string& s) {
    const QByteArray bytes = QByteArray::fromStdString(s);
    const QString utf8 = QString::fromUtf8(bytes);
    return utf8.contains(QChar::ReplacementCharacter) ? QString::fromLatin1(bytes) : utf8;
}

} // namespace

QString mediumKey(const PrintMedium& medium) { return ppdText(medium.key); }
QString mediumName(const PrintMedium& medium) { return ppdText(medium.name); }

Ppd queuePpd(const QString& printerName) {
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
    return readPpd(std::string_view(ppd.constData(), static_cast<size_t>(ppd.size())));
}

} // namespace penko
