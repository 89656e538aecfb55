// Both print buttons through a private CUPS spooler with a cups-pdf queue:
// two jobs named "PENKO", one page each. The printing itself runs in a child
// process, because libcups settles on its server at the first use and this
// process may have asked the system's spooler before.
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QRegularExpression>
#include <QWidget>
#include <QApplication>
#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>

#include "common/codec.h"
#include "qt/qt_print_surface.h"
#include "shell/main_form.h"
#include "support/fake_platform.h"

namespace penko {
namespace {

const char* const kQueue = "PENKO_TEST";

struct ToolRun {
    int exitCode;
    QString out;
};

ToolRun run(const QString& program, const QStringList& args, const QProcessEnvironment& env, int timeoutMs = 30000) {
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

// A cupsd of our own, listening only on a unix socket in a temporary folder.
class PrivateCups {
public:
    ~PrivateCups() { stop(); }

    // Empty on success, else why it could not start.
    QString start() {
        for (const char* tool : {"/usr/sbin/cupsd", "/usr/sbin/lpadmin", "/usr/bin/ipptool", "/usr/lib/cups/backend/cups-pdf"})
            if (!QFileInfo(tool).isExecutable())
                return QString("%1 is missing").arg(tool);
        if (!QFileInfo::exists(m_ppd))
            return m_ppd + " is missing";
        // A short path: a unix socket's name is limited to 107 bytes.
        m_dir = std::make_unique<QTemporaryDir>("/tmp/penko-cups-XXXXXX");
        if (!m_dir->isValid())
            return "no temporary folder";
        const QString d = m_dir->path();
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
                                              "SystemGroup root\n")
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
        const ToolRun add = run("/usr/sbin/lpadmin", {"-p", kQueue, "-E", "-v", "cups-pdf:/", "-P", m_ppd}, env());
        if (add.exitCode != 0)
            return "lpadmin failed: " + add.out;
        const ToolRun def = run("/usr/sbin/lpadmin", {"-d", kQueue}, env());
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

    QProcessEnvironment env() const {
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert("CUPS_SERVER", m_socket);
        return e;
    }

    // One row per job: id, name, state.
    std::vector<QStringList> jobs() const {
        const QString test = m_dir->path() + "/get-jobs.test";
        write(test, "{\n NAME \"jobs\"\n OPERATION Get-Jobs\n GROUP operation-attributes-tag\n"
                    " ATTR charset attributes-charset utf-8\n ATTR naturalLanguage attributes-natural-language en\n"
                    " ATTR uri printer-uri $uri\n ATTR keyword which-jobs all\n"
                    " ATTR keyword requested-attributes job-id,job-name,job-state\n STATUS successful-ok\n"
                    " DISPLAY job-id\n DISPLAY job-name\n DISPLAY job-state\n}\n");
        const QString uri = "ipp://" + QString::fromUtf8(QUrl::toPercentEncoding(m_socket)) + "/printers/" + kQueue;
        const ToolRun r = run("/usr/bin/ipptool", {"-c", uri, test}, env());
        std::vector<QStringList> rows;
        const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
        for (int i = 1; i < lines.size(); ++i)
            rows.push_back(lines[i].split(','));
        return rows;
    }

    QString spoolFile(const QString& jobId) const {
        return QString("%1/spool/d%2-001").arg(m_dir->path()).arg(jobId.toInt(), 5, 10, QChar('0'));
    }
    QString errorLog() const {
        QFile f(m_dir->path() + "/log/error_log");
        f.open(QIODevice::ReadOnly);
        return QString::fromLocal8Bit(f.readAll().right(2000));
    }

private:
    static void write(const QString& path, const QString& text) {
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(text.toUtf8());
    }

    const QString m_ppd = "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd";
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_socket;
    QProcess m_cupsd;
};

TEST(PrintCups, BothSidesArriveAsOnePagePenkoJobs) {
    if (qEnvironmentVariableIsSet("PENKO_CUPS_CHILD"))
        GTEST_SKIP() << "the child runs the printing only";
    const QDateTime started = QDateTime::currentDateTime().addSecs(-1);
    PrivateCups cups;
    const QString why = cups.start();
    if (!why.isEmpty())
        GTEST_SKIP() << "no private CUPS spooler: " << why.toStdString();

    QProcessEnvironment env = cups.env();
    env.insert("PENKO_CUPS_CHILD", "1");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    const ToolRun child = run(QCoreApplication::applicationFilePath(), {"--gtest_filter=PrintCupsChild.*"}, env, 60000);
    ASSERT_EQ(child.exitCode, 0) << child.out.toStdString();
    ASSERT_TRUE(child.out.contains("[  PASSED  ] 1 test")) << child.out.toStdString();

    std::vector<QStringList> jobs;
    for (int i = 0; i < 200; ++i) {
        jobs = cups.jobs();
        // The scheduler can answer for a just-finished job before it has
        // loaded the job's attributes again, so wait for the name as well.
        auto settled = [](const QStringList& j) {
            return j.value(2) != "pending" && j.value(2) != "processing" && !j.value(1).isEmpty();
        };
        if (jobs.size() == 2 && settled(jobs[0]) && settled(jobs[1]))
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_EQ(jobs.size(), 2u) << cups.errorLog().toStdString();
    for (const QStringList& job : jobs) {
        SCOPED_TRACE(job.join(',').toStdString());
        std::printf("job %s\n", qPrintable(job.join(',')));
        ASSERT_EQ(job.size(), 3);
        EXPECT_EQ(job[1], "PENKO");
        EXPECT_EQ(job[2], "completed") << cups.errorLog().toStdString();
        // The spool copy is Qt's own PDF, byte for byte.
        const ToolRun info = run("pdfinfo", {cups.spoolFile(job[0])}, QProcessEnvironment::systemEnvironment());
        EXPECT_TRUE(info.out.contains(QRegularExpression("Pages:\\s+1\\n"))) << info.out.toStdString();
        EXPECT_TRUE(info.out.contains(QRegularExpression("Title:\\s+PENKO\\n"))) << info.out.toStdString();
    }
    cups.stop();
    // cups-pdf also writes each job under $HOME/PDF, named "...-job_<id>.pdf";
    // drop the copies of this run's jobs.
    for (const QStringList& job : jobs)
        for (const QFileInfo& f : QDir(QDir::homePath() + "/PDF").entryInfoList({"*-job_" + job.value(0) + ".pdf"}, QDir::Files))
            if (f.lastModified() >= started)
                QFile::remove(f.filePath());
}

// Runs in the child: presses both buttons; each print dialog is accepted as
// it opens, onto the spooler's default queue.
class DialogAcceptingPlatform : public test::FakePlatform {
public:
    std::unique_ptr<PRINT_SURFACE> createPrintSurface() override {
        ++surfacesCreated;
        auto* timer = new QTimer;
        QObject::connect(timer, &QTimer::timeout, [this, timer] {
            if (auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget())) {
                printerNames.push_back(dialog->printer()->printerName());
                dialog->accept();
                timer->deleteLater();
            }
        });
        timer->start(20);
        return makeQtPrintSurface(&owner);
    }
    QWidget owner;
    QStringList printerNames;
};

TEST(PrintCupsChild, PressBothPrintButtons) {
    if (!qEnvironmentVariableIsSet("PENKO_CUPS_CHILD"))
        GTEST_SKIP() << "run by PrintCups.BothSidesArriveAsOnePagePenkoJobs";
    test::TempFolder folder;
    DialogAcceptingPlatform platform;
    MainForm form(platform, folder.path());
    size_t items = 0;
    std::ifstream in(PENKO_SOURCE_DIR "/examples/p.CFG", std::ios::binary);
    const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    form.PROFILE_REC = readProfileItems(content, items);
    platform.get("YUBINEDIT").setText(sj("１０２－８５７８"));
    platform.get("JUSYOEDIT").setText(sj("東京都千代田区飯田橋９－９－９"));
    platform.get("J1EDIT").setText(sj("ペンコ出版株式会社"));
    platform.get("EDIT8").setText(sj("ひまわり"));
    form.runEvent("BUTTON8_ON");
    form.runEvent("BUTTON9_ON");
    for (const auto& e : platform.fakeDialogs().errors)
        ADD_FAILURE() << codec::toUtf8(e.text) << " at " << codec::toUtf8(e.where);
    EXPECT_EQ(platform.printerNames, QStringList({kQueue, kQueue}));
    EXPECT_EQ(platform.pointer, Pointer::Arrow);
    EXPECT_EQ(folder.read("RIREKI").substr(0, 9), "26/12/18,");
}

} // namespace
} // namespace penko
