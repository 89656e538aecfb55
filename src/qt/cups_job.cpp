/*
 * Binds libcups at run time and uses it to learn what became of a print job that Qt submitted.
 * askCups runs before the painter starts, judgeSubmission right after it ends, and follow() on the
 * object from spooledJob comes last. The submission's result reaches judgeSubmission only through
 * libcups's last status, so another CUPS request in between would replace it. Following finds the
 * job by queue and title, then polls its state. CUPS text is UTF-8 and is converted to Shift-JIS
 * as it enters an error.
 */
#include "qt/cups_job.h"

#include <cstdlib>

#include <dlfcn.h>
#include <thread>

#include "common/codec.h"
#include "common/error.h"

namespace penko {

namespace {

// F is deduced from the table's member, so each symbol takes the signature declared in the CUPS
// headers.
template <class F>
bool load(void* handle, const char* name, F& out) {
    out = reinterpret_cast<F>(dlsym(handle, name));
    return out != nullptr;
}

// CUPS's status name and its message, e.g. "client-error-not-accepting-jobs:
// Destination ... is not accepting jobs."
std::string cupsReason(const CupsLibrary& cups) {
    // Reads the status of the latest request, so it has to run before another one is made. The
    // message is added only when it says more than the status name.
    std::string reason = cups.errorString(cups.lastError());
    const char* text = cups.lastErrorString();
    if (text != nullptr && *text != '\0' && reason != text)
        reason += std::string(": ") + text;
    return codec::fromUtf8(reason);
}

const CupsLibrary* loadCups() {
    // RTLD_NOW makes an unresolved symbol fail here instead of at a later call. The handle stays
    // open because the table's pointers lead into the library.
    void* handle = dlopen("libcups.so.2", RTLD_NOW | RTLD_GLOBAL);
    if (handle == nullptr)
        return nullptr;
    static CupsLibrary lib;
    // All or nothing: one missing symbol makes the result null, so callers need not test single
    // pointers.
    const bool ok =
        load(handle, "cupsGetNamedDest", lib.getNamedDest) && load(handle, "cupsGetOption", lib.getOption) &&
        load(handle, "cupsFreeDests", lib.freeDests) && load(handle, "cupsLastError", lib.lastError) &&
        load(handle, "cupsLastErrorString", lib.lastErrorString) && load(handle, "ippErrorString", lib.errorString) &&
        load(handle, "cupsGetJobs2", lib.getJobs2) && load(handle, "cupsFreeJobs", lib.freeJobs) &&
        load(handle, "cupsUser", lib.user) && load(handle, "cupsDoRequest", lib.doRequest) &&
        load(handle, "ippNewRequest", lib.newRequest) && load(handle, "ippAddString", lib.addString) &&
        load(handle, "ippAddStrings", lib.addStrings) && load(handle, "ippAddInteger", lib.addInteger) &&
        load(handle, "ippFindAttribute", lib.findAttribute) && load(handle, "ippGetCount", lib.getCount) &&
        load(handle, "ippGetInteger", lib.getInteger) && load(handle, "ippGetString", lib.getString) &&
        load(handle, "ippDelete", lib.deleteIpp) && load(handle, "ippEnumString", lib.enumString);
    return ok ? &lib : nullptr;
}

// The id of our newest job on queue with that title; 0 when there is none.
int newestJobId(const CupsLibrary& cups, const std::string& queue, const std::string& title) {
    cups_job_t* jobs = nullptr;
    // The 1 limits the list to our own jobs. Finished jobs are included because one that failed at
    // once has already left the active list. On an error n is -1, so the loop and the free are
    // skipped and the result is 0.
    const int n = cups.getJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.c_str(), 1, CUPS_WHICHJOBS_ALL);
    int newest = 0;
    std::string newestTitle;
    for (int i = 0; i < n; ++i)
        if (jobs[i].id > newest) {
            newest = jobs[i].id;
            // The title is copied because freeJobs releases the array's strings. If job 41 has the
            // wanted title but 42 has another, the result is 0, not 41.
            newestTitle = jobs[i].title ? jobs[i].title : "";
        }
    if (n > 0)
        cups.freeJobs(n, jobs);
    // Another program of ours printing in between is not our job.
    return newestTitle == title ? newest : 0;
}

// One Get-Job-Attributes: the job's state and why. False when the spooler
// does not answer for it.
bool askJob(const CupsLibrary& cups, CupsJobOutcome& job) {
    ipp_t* request = cups.newRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    const std::string uri = "ipp://localhost/jobs/" + std::to_string(job.id);
    cups.addString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.c_str());
    cups.addString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cups.user());
    static const char* const wanted[] = {"job-state", "job-state-reasons", "job-printer-state-message"};
    cups.addStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 3, nullptr, wanted);
    ipp_t* response = cups.doRequest(CUPS_HTTP_DEFAULT, request, "/jobs/"); // takes the request
    // Nothing in job has been touched yet, so the previous answer stands.
    if (response == nullptr)
        return false;
    ipp_attribute_t* state = cups.findAttribute(response, "job-state", IPP_TAG_ENUM);
    if (state != nullptr)
        job.state = static_cast<ipp_jstate_t>(cups.getInteger(state, 0));
    // The same job object is filled on every poll; without clearing, the reasons would pile up.
    job.reasons.clear();
    if (ipp_attribute_t* reasons = cups.findAttribute(response, "job-state-reasons", IPP_TAG_KEYWORD))
        for (int i = 0; i < cups.getCount(reasons); ++i) {
            if (const char* r = cups.getString(reasons, i, nullptr)) {
                if (!job.reasons.empty())
                    job.reasons += ", ";
                job.reasons += r;
            }
        }
    job.message.clear();
    if (ipp_attribute_t* message = cups.findAttribute(response, "job-printer-state-message", IPP_TAG_TEXT))
        if (const char* m = cups.getString(message, 0, nullptr))
            job.message = m;
    // The strings read above belong to the response, so they are copied into job before it goes.
    cups.deleteIpp(response);
    return state != nullptr;
}

} // namespace

const CupsLibrary* cupsLibrary() {
    // Loaded once, on the first call, even with several threads; a failed load is remembered too
    // and not tried again.
    static const CupsLibrary* lib = loadCups();
    return lib;
}

// Gives the IPP keyword for the state, such as "aborted" for IPP_JSTATE_ABORTED.
std::string CupsJobOutcome::stateName(const CupsLibrary& cups) const {
    return cups.enumString("job-state", static_cast<int>(state));
}

CupsJobOutcome followNewestJob(const CupsLibrary& cups, const std::string& queue, const std::string& title,
                               std::chrono::milliseconds settle) {
    CupsJobOutcome job;
    job.id = newestJobId(cups, queue, title);
    if (job.id == 0)
        return job;
    const auto deadline = std::chrono::steady_clock::now() + settle;
    // The question comes before the time check, so even a settle of zero asks once. A held job
    // ends the loop at once, being neither pending nor processing. The deadline is not exact: a
    // request or sleep under way can run past it.
    while (askJob(cups, job) && (job.state == IPP_JSTATE_PENDING || job.state == IPP_JSTATE_PROCESSING) &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return job;
}

namespace {

// Owns copies of the strings, so they outlast the caller's, but only refers to the function table,
// which must outlive the job; the one from cupsLibrary is static and does.
class CupsPrintJob final : public PrintJob {
public:
    CupsPrintJob(const CupsLibrary& cups, std::string queue, std::string title, std::string where)
        : m_cups(cups), m_queue(std::move(queue)), m_title(std::move(title)), m_where(std::move(where)) {}

    void follow() override {
        // Long enough for a filter that fails at once; a job still printing
        // after it is the printer's business. Tests on a slow machine may
        // wait longer.
        int followMs = 1500;
        // atoi gives 0 for text that is no number, which keeps the default; "3000" waits up to
        // about three seconds.
        if (const char* test = std::getenv("PENKO_TEST_JOB_FOLLOW_MS"); test != nullptr && std::atoi(test) > 0)
            followMs = std::atoi(test);
        const CupsJobOutcome job = followNewestJob(m_cups, m_queue, m_title, std::chrono::milliseconds(followMs));
        // A job that was not found, is still printing or has completed returns quietly here.
        if (!job.failed())
            return;
        // Builds "state: reasons; message", leaving out empty parts, and converts the whole from
        // UTF-8 once below.
        std::string detail = job.stateName(m_cups);
        if (!job.reasons.empty())
            detail += ": " + job.reasons;
        if (!job.message.empty())
            detail += "; " + job.message;
        throw Error(ErrPrinter,
                    sj("プリンター ") + codec::fromUtf8(m_queue) + sj(" の印刷ジョブ ") + std::to_string(job.id) +
                        sj(" は印刷されませんでした。（") + codec::fromUtf8(detail) + sj("）"),
                    m_where);
    }

private:
    const CupsLibrary& m_cups;
    std::string m_queue, m_title, m_where;
};

} // namespace

std::unique_ptr<PrintJob> spooledJob(const CupsLibrary& cups, const std::string& queue, const std::string& title,
                                     const std::string& where) {
    return std::make_unique<CupsPrintJob>(cups, queue, title, where);
}

CupsQueue askCups(const CupsLibrary& cups, const std::string& printerName) {
    CupsQueue q;
    // "office/draft" splits into queue "office" and instance "draft". Without a slash, substr up
    // to npos takes the whole name.
    const size_t slash = printerName.find('/');
    const std::string name = printerName.substr(0, slash);
    const std::string instance = slash == std::string::npos ? std::string() : printerName.substr(slash + 1);
    q.name = name;
    // A missing instance is passed as null, not as an empty string. If no destination comes back,
    // found stays false and judgeSubmission uses that to word a refusal.
    if (cups_dest_t* dest =
            cups.getNamedDest(CUPS_HTTP_DEFAULT, name.c_str(), instance.empty() ? nullptr : instance.c_str())) {
        q.found = true;
        const char* state = cups.getOption("printer-state", dest->num_options, dest->options);
        // The option's text belongs to dest, so it is compared before freeDests.
        q.stopped = state != nullptr && std::string_view(state) == "5"; // IPP_PSTATE_STOPPED
        cups.freeDests(1, dest);
    }
    return q;
}

std::string judgeSubmission(const CupsLibrary& cups, const CupsQueue& queue, const std::string& where) {
    const ipp_status_t status = cups.lastError();
    // Codes up to OK_EVENTS_COMPLETE are successes. A queue not found earlier is therefore no
    // error by itself, only when the submission failed as well. This test precedes the general
    // refusal because it names the likelier cause.
    if (status > IPP_STATUS_OK_EVENTS_COMPLETE && (!queue.found || status == IPP_STATUS_ERROR_NOT_FOUND))
        throw Error(ErrPrinter,
                    sj("プリンター ") + codec::fromUtf8(queue.name) +
                        sj(" が見つかりません。削除されたか、名前が変わりました。（") + cupsReason(cups) + sj("）"),
                    where);
    if (status > IPP_STATUS_OK_EVENTS_COMPLETE)
        throw Error(ErrPrinter,
                    sj("プリンター ") + codec::fromUtf8(queue.name) + sj(" は印刷ジョブを受け付けませんでした。（") +
                        cupsReason(cups) + sj("）"),
                    where);
    // Reached only when the job was accepted, so a stopped queue yields a notice instead of an
    // error. The flag dates from askCups, before the print.
    if (queue.stopped)
        return sj("プリンター ") + codec::fromUtf8(queue.name) +
               sj(" は停止しています。印刷ジョブはプリンターが再開されるまで待機します。");
    return {};
}

} // namespace penko
