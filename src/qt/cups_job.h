#pragma once
// libcups, loaded on the first print rather than linked: linking it would
// pull the spooler's whole library stack into every start of the program.
// Qt's CUPS plugin loads the same library, so the status read here is the
// one its submission left.
#include <chrono>
#include <cups/cups.h>
#include <memory>
#include <string>

#include "common/platform.h"

namespace penko {

struct CupsLibrary {
    decltype(&cupsGetNamedDest) getNamedDest;
    decltype(&cupsGetOption) getOption;
    decltype(&cupsFreeDests) freeDests;
    decltype(&cupsLastError) lastError;
    decltype(&cupsLastErrorString) lastErrorString;
    decltype(&ippErrorString) errorString;
    decltype(&cupsGetJobs2) getJobs2;
    decltype(&cupsFreeJobs) freeJobs;
    decltype(&cupsUser) user;
    decltype(&cupsDoRequest) doRequest;
    decltype(&ippNewRequest) newRequest;
    decltype(&ippAddString) addString;
    decltype(&ippAddStrings) addStrings;
    decltype(&ippAddInteger) addInteger;
    decltype(&ippFindAttribute) findAttribute;
    decltype(&ippGetCount) getCount;
    decltype(&ippGetInteger) getInteger;
    decltype(&ippGetString) getString;
    decltype(&ippDelete) deleteIpp;
    decltype(&ippEnumString) enumString;
};

// The functions, or nullptr when libcups cannot be loaded (then there is no
// CUPS printer to check either).
const CupsLibrary* cupsLibrary();

// Qt's CUPS engine submits the job when its painter ends and ignores
// cupsPrintFile's result. It runs on this thread in the same libcups, so
// cupsLastError() read right after the painter ended is that call's status.
// Asking for the queue before the painter starts replaces any older status,
// and tells whether the queue is stopped (it then accepts the job and holds it).
struct CupsQueue {
    std::string name; // without the instance
    bool found = false;
    bool stopped = false;
};
// printerName as Qt names the printer (queue/instance), in local 8-bit bytes.
CupsQueue askCups(const CupsLibrary& cups, const std::string& printerName);

// What the submission to queue came to, once the painter has ended: throws
// the printer error (where: the printer as the report names it) for a queue
// that is gone or a job the spooler refused; returns the notice for a
// stopped queue that holds the job, else empty (Shift-JIS). Whether the job
// then prints is for its follow (followSpooledJob) to tell.
std::string judgeSubmission(const CupsLibrary& cups, const CupsQueue& queue, const std::string& where);

// Where our newest job on a queue stands shortly after it was submitted.
struct CupsJobOutcome {
    int id = 0; // 0: no job of ours with that title was found
    ipp_jstate_t state = IPP_JSTATE_PENDING;
    std::string reasons; // job-state-reasons, joined by ", "
    std::string message; // the spooler's job-printer-state-message, if any
    // Ended, or stopped, without printing although nobody here asked for it.
    bool failed() const {
        return id != 0 && (state == IPP_JSTATE_CANCELED || state == IPP_JSTATE_ABORTED || state == IPP_JSTATE_STOPPED);
    }
    std::string stateName(const CupsLibrary& cups) const;
};

// Finds our newest job titled title on queue and follows it while it is
// pending or processing, for at most settle: a job the spooler cancels or
// aborts at once (a transfer cut off, a filter that fails) is then seen,
// while a card that is printing is not waited for. It only sleeps between
// its questions, so it runs on any thread.
CupsJobOutcome followNewestJob(const CupsLibrary& cups, const std::string& queue, const std::string& title,
                               std::chrono::milliseconds settle);

// The spooler took the job, yet may end it at once without printing;
// libcups's status cannot tell, so the job itself is asked for a moment
// (1.5 s). follow() throws the printer error (where: the printer as the
// report names it) when it was cancelled, aborted or stopped.
std::unique_ptr<PrintJob> spooledJob(const CupsLibrary& cups, const std::string& queue, const std::string& title,
                                     const std::string& where);

} // namespace penko
