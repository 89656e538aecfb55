#pragma once
// A cupsd of our own, listening only on a unix socket in a temporary folder,
// with one queue on cups-pdf's driver description that prints into /dev/null
// (cups-pdf's own backend would write into the real home's PDF folder,
// whatever HOME says; the tests read the spool copy instead). The printing itself runs in a child process of the
// test program (runChild), because libcups settles on its server at the
// first use and the parent may have asked the system's spooler before; the
// child attaches to the same spooler through CUPS_SERVER.
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <chrono>
#include <csignal>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "qt/qt_print_surface.h"
#include "support/fake_platform.h"

namespace penko::test {

inline const char* const kCupsQueue = "PENKO_TEST";
// A queue that offers the postcard medium (postcardPpd()).
inline const char* const kCardQueue = "PENKO_CARD";

struct ToolRun {
    int exitCode;
    QString out;
};

inline ToolRun runTool(const QString& program, const QStringList& args, const QProcessEnvironment& env,
                       int timeoutMs = 30000) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        return {-1, QString::fromLocal8Bit(p.readAll()) + "\n(timed out)"};
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromLocal8Bit(p.readAll())};
}

class PrivateCups {
public:
    ~PrivateCups() { stop(); }

    // In the child: the spooler the parent started, found through CUPS_SERVER.
    static std::unique_ptr<PrivateCups> attach() {
        auto cups = std::make_unique<PrivateCups>();
        cups->m_socket = qEnvironmentVariable("CUPS_SERVER");
        cups->m_root = QFileInfo(cups->m_socket).path();
        return cups;
    }

    // Empty on success, else why it could not start.
    QString start() {
        for (const char* tool : {"/usr/sbin/cupsd", "/usr/sbin/lpadmin", "/usr/bin/ipptool"})
            if (!QFileInfo(tool).isExecutable())
                return QString("%1 is missing").arg(tool);
        if (!QFileInfo::exists(m_ppd))
            return m_ppd + " is missing";
        // A short path: a unix socket's name is limited to 107 bytes.
        m_dir = std::make_unique<QTemporaryDir>("/tmp/penko-cups-XXXXXX");
        if (!m_dir->isValid())
            return "no temporary folder";
        m_root = m_dir->path();
        const QString d = m_root;
        for (const char* sub : {"spool", "tmp", "cache", "state", "log", "ppd"})
            QDir(d).mkpath(sub);
        QFile(d).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                QFileDevice::ReadOther | QFileDevice::ExeOther | QFileDevice::ReadGroup |
                                QFileDevice::ExeGroup);
        // The filters run as lp and need a temporary folder they can write.
        QProcess::execute("chmod", {"1777", d + "/tmp"});
        m_socket = d + "/cups.sock";
        write(d + "/cupsd.conf", QString("Listen %1\n"
                                         "Browsing Off\nBrowseLocalProtocols none\nWebInterface No\n"
                                         "DefaultAuthType None\nLogLevel info\n"
                                         "PreserveJobFiles Yes\nPreserveJobHistory Yes\n"
                                         "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                         "<Policy default>\n  JobPrivateAccess all\n  JobPrivateValues none\n"
                                         "  <Limit All>\n    Order deny,allow\n    Allow all\n  </Limit>\n</Policy>\n")
                                     .arg(m_socket));
        write(d + "/cups-files.conf", QString("ServerRoot %1\nRequestRoot %1/spool\nTempDir %1/tmp\n"
                                              "CacheDir %1/cache\nStateDir %1/state\nErrorLog %1/log/error_log\n"
                                              "AccessLog %1/log/access_log\nPageLog %1/log/page_log\n"
                                              "SystemGroup root\nFileDevice Yes\n")
                                          .arg(d));
        m_cupsd.setProcessChannelMode(QProcess::MergedChannels);
        m_cupsd.start("/usr/sbin/cupsd", {"-f", "-c", d + "/cupsd.conf", "-s", d + "/cups-files.conf"});
        if (!m_cupsd.waitForStarted(5000))
            return "cupsd did not start: " + m_cupsd.errorString();
        for (int i = 0; i < 100 && !QFileInfo::exists(m_socket); ++i) {
            if (m_cupsd.state() == QProcess::NotRunning)
                return "cupsd ended at once: " + QString::fromLocal8Bit(m_cupsd.readAll()) + errorLog();
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if (!QFileInfo::exists(m_socket))
            return "cupsd opened no socket: " + errorLog();
        const QString added = addQueue(kCupsQueue);
        if (!added.isEmpty())
            return added;
        const ToolRun def = admin("lpadmin", {"-d", kCupsQueue});
        if (def.exitCode != 0)
            return "lpadmin -d failed: " + def.out;
        return {};
    }

    void stop() {
        if (m_cupsd.state() != QProcess::NotRunning) {
            m_cupsd.terminate(); // SIGTERM, then wait for it
            if (!m_cupsd.waitForFinished(10000)) {
                m_cupsd.kill();
                m_cupsd.waitForFinished();
            }
        }
    }

    // Adds directives to cupsd.conf and has cupsd read it again (SIGHUP).
    // Empty on success, else why not.
    QString reconfigure(const QString& directives) {
        QFile conf(m_root + "/cupsd.conf");
        if (!conf.open(QIODevice::Append))
            return "cannot add to cupsd.conf";
        conf.write(("\n" + directives + "\n").toUtf8());
        conf.close();
        if (::kill(static_cast<pid_t>(m_cupsd.processId()), SIGHUP) != 0)
            return "cannot signal cupsd";
        // It closes and reopens its socket; wait until it answers again.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        for (int i = 0; i < 50; ++i) {
            // lpstat speaks the desktop's language; its English answer is the one to read.
            QProcessEnvironment e = env();
            e.insert("LC_ALL", "C");
            if (runTool("/usr/bin/lpstat", {"-r"}, e).out.contains("is running"))
                return {};
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return "cupsd did not come back: " + errorLog();
    }

    // A queue on ppd (cups-pdf's driver description by default) that prints
    // into /dev/null. Empty on success, else lpadmin's complaint.
    QString addQueue(const QString& name, const QString& ppd = {}) const {
        return addFileQueue(name, ppd.isEmpty() ? m_ppd : ppd);
    }

    // A queue that prints into /dev/null: the job runs the PPD's filters, and
    // the spool copy (PreserveJobFiles) is what PENKO sent. Empty on success.
    QString addFileQueue(const QString& name, const QString& ppd) const {
        const ToolRun add = admin("lpadmin", {"-p", name, "-E", "-v", "file:///dev/null", "-P", ppd});
        return add.exitCode == 0 ? QString() : "lpadmin failed: " + add.out;
    }

    // The cups-pdf driver description with one more medium, the 100 x 148 mm
    // postcard, printable to 4.2 mm of each edge, as a card printer offers it.
    QString postcardPpd() const {
        QFile in(m_ppd);
        if (!in.open(QIODevice::ReadOnly))
            return {};
        QString text = QString::fromLatin1(in.readAll());
        const struct {
            const char* after;
            const char* line;
        } added[] = {
            {"*PageSize A4/A4:",
             "*PageSize Postcard/Postcard: \"<</PageSize[283 420]/ImagingBBox null>>setpagedevice\""},
            {"*PageRegion A4/A4:",
             "*PageRegion Postcard/Postcard: \"<</PageSize[283 420]/ImagingBBox null>>setpagedevice\""},
            {"*ImageableArea A4/A4:", "*ImageableArea Postcard/Postcard: \"12 12 271 408\""},
            {"*PaperDimension A4/A4:", "*PaperDimension Postcard/Postcard: \"283 420\""},
        };
        for (const auto& a : added) {
            const qsizetype at = text.indexOf(QLatin1String(a.after));
            if (at < 0)
                return {};
            text.insert(text.indexOf('\n', at) + 1, QLatin1String(a.line) + '\n');
        }
        const QString path = m_root + "/postcard.ppd";
        write(path, text);
        return path;
    }

    // One of the administration tools in /usr/sbin, against this spooler.
    ToolRun admin(const QString& tool, const QStringList& args) const {
        return runTool("/usr/sbin/" + tool, args, env());
    }

    QProcessEnvironment env() const {
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert("CUPS_SERVER", m_socket);
        return e;
    }

    // Runs the tests matching filter in a child of this test program, on this
    // spooler, under the offscreen platform.
    ToolRun runChild(const QString& filter) const {
        QProcessEnvironment e = env();
        e.insert("PENKO_CUPS_CHILD", "1");
        e.insert("QT_QPA_PLATFORM", "offscreen");
        return runTool(QCoreApplication::applicationFilePath(), {"--gtest_filter=" + filter}, e, 90000);
    }

    // One row per job of the queue: id, name, state.
    std::vector<QStringList> jobs(const QString& queue = kCupsQueue) const {
        const QString test = m_root + "/get-jobs.test";
        write(test, "{\n NAME \"jobs\"\n OPERATION Get-Jobs\n GROUP operation-attributes-tag\n"
                    " ATTR charset attributes-charset utf-8\n ATTR naturalLanguage attributes-natural-language en\n"
                    " ATTR uri printer-uri $uri\n ATTR keyword which-jobs all\n"
                    " ATTR keyword requested-attributes job-id,job-name,job-state\n STATUS successful-ok\n"
                    " DISPLAY job-id\n DISPLAY job-name\n DISPLAY job-state\n}\n");
        const QString uri = "ipp://" + QString::fromUtf8(QUrl::toPercentEncoding(m_socket)) + "/printers/" + queue;
        const ToolRun r = runTool("/usr/bin/ipptool", {"-c", uri, test}, env());
        std::vector<QStringList> rows;
        const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
        for (int i = 1; i < lines.size(); ++i)
            rows.push_back(lines[i].split(','));
        return rows;
    }

    // The name of one job, asked for by itself: the scheduler loads a
    // finished job's attributes for that, where a busy one may answer a
    // job list with the name left empty.
    QString jobName(const QString& jobId, const QString& queue = kCupsQueue) const {
        const QString test = m_root + "/get-job.test";
        write(test, "{\n NAME \"job\"\n OPERATION Get-Job-Attributes\n GROUP operation-attributes-tag\n"
                    " ATTR charset attributes-charset utf-8\n ATTR naturalLanguage attributes-natural-language en\n"
                    " ATTR uri printer-uri $uri\n ATTR integer job-id " +
                        jobId +
                        "\n"
                        " ATTR keyword requested-attributes job-name\n STATUS successful-ok\n DISPLAY job-name\n}\n");
        const QString uri = "ipp://" + QString::fromUtf8(QUrl::toPercentEncoding(m_socket)) + "/printers/" + queue;
        const QStringList lines =
            runTool("/usr/bin/ipptool", {"-c", uri, test}, env()).out.split('\n', Qt::SkipEmptyParts);
        return lines.size() >= 2 ? lines[1].trimmed() : QString();
    }

    // Waits until the queue holds count jobs whose state is one of states and
    // whose name the scheduler has loaded (it can answer for a just-finished
    // job before it has read the job's attributes again).
    std::vector<QStringList> waitForJobs(size_t count, const QStringList& states,
                                         const QString& queue = kCupsQueue) const {
        std::vector<QStringList> rows;
        for (int i = 0; i < 200; ++i) {
            rows = jobs(queue);
            for (QStringList& j : rows)
                if (j.size() == 3 && j[1].isEmpty() && !j[2].startsWith("p"))
                    j[1] = jobName(j[0], queue);
            bool settled = rows.size() == count;
            for (const QStringList& j : rows)
                settled = settled && states.contains(j.value(2)) && !j.value(1).isEmpty();
            if (settled)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return rows;
    }

    QString spoolFile(const QString& jobId) const {
        return QString("%1/spool/d%2-001").arg(m_root).arg(jobId.toInt(), 5, 10, QChar('0'));
    }
    QString errorLog() const { return fullErrorLog().right(2000); }
    QString fullErrorLog() const {
        QFile f(m_root + "/log/error_log");
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromLocal8Bit(f.readAll());
    }

private:
    static void write(const QString& path, const QString& text) {
        QFile f(path);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(text.toUtf8());
    }

    const QString m_ppd = "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd";
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_root;
    QString m_socket;
    QProcess m_cupsd;
};

// Runs in the child: a fake platform whose print surfaces are the real Qt
// ones; each print dialog is accepted as it opens, onto the queue the dialog
// proposes (the spooler's default). beforeAccept runs just before that.
class DialogAcceptingPlatform : public FakePlatform {
public:
    std::unique_ptr<PRINT_SURFACE> createPrintSurface() override {
        ++surfacesCreated;
        auto* timer = new QTimer;
        QObject::connect(timer, &QTimer::timeout, [this, timer] {
            if (auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget())) {
                printerNames.push_back(dialog->printer()->printerName());
                if (beforeAccept)
                    beforeAccept();
                dialog->accept();
                timer->deleteLater();
            }
        });
        timer->start(20);
        return makeQtPrintSurface(&owner);
    }
    QWidget owner;
    QStringList printerNames;
    std::function<void()> beforeAccept;
};

} // namespace penko::test

// Starts the private spooler in a parent test: skips in the child, which runs
// the printing only, and where no spooler can start, with the reason printed.
#define PENKO_START_PRIVATE_CUPS(cups)                                                                                 \
    if (qEnvironmentVariableIsSet("PENKO_CUPS_CHILD"))                                                                 \
        GTEST_SKIP() << "the child runs the printing only";                                                            \
    ::penko::test::PrivateCups cups;                                                                                   \
    if (const QString why = cups.start(); !why.isEmpty())                                                              \
    GTEST_SKIP() << "no private CUPS spooler: " << why.toStdString()
