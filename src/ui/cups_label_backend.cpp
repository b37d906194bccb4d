/*
 * Talks to the local CUPS server about one named queue. open asks for the queue's attributes and
 * refuses a queue that is missing, unanswered, rejecting jobs or stopped. compose only stores the
 * label fields, and print renders them to a PDF, submits it as one job, then checks that job's
 * state once. Every failure goes through refuse, which logs and throws PrinterError, so print must
 * follow compose to send the intended label.
 */
#include "ui/cups_label_backend.h"

#include "frame/log_categories.h"
#include "labels/file_label_backend.h"

#include <cups/cups.h>

#include <QtGlobal>

#include <memory>

namespace rollterm {
namespace {

// Lets unique_ptr free an IPP answer with ippDelete, so each throw from open or print still
// releases it.
struct IppDeleter {
    void operator()(ipp_t* ipp) const { ippDelete(ipp); }
};
using Ipp = std::unique_ptr<ipp_t, IppDeleter>;

// Text of the most recent CUPS call's status, so it must be read before another request replaces
// it.
QString lastCupsError() {
    return QString::fromUtf8(cupsLastErrorString());
}

// Marked noreturn because callers continue as if the checked failure cannot happen.
[[noreturn]] void refuse(int number, const QString& why) {
    qCWarning(lcLabels, "CUPS: %s", qPrintable(why));
    throw PrinterError(number, why);
}

// One IPP request about a queue ("printer-uri" of the queue, plus the attributes asked for).
Ipp askQueue(ipp_op_t operation, const QByteArray& queue, int job = 0) {
    ipp_t* request = ippNewRequest(operation);
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/printers/%s",
                     queue.constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    if (job > 0) ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", job);
    return Ipp(cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/"));
}

// Joins every value of a multi-valued keyword attribute: values "a" and "b" give "a, b", and a
// null attribute gives an empty string.
QString keywords(ipp_attribute_t* attribute) {
    QStringList words;
    for (int i = 0; attribute && i < ippGetCount(attribute); ++i)
        words << QString::fromUtf8(ippGetString(attribute, i, nullptr));
    return words.join(u", ");
}

} // namespace

CupsLabelBackend::CupsLabelBackend(QString queue) : queue_(std::move(queue)) {}

void CupsLabelBackend::open() {
    const QByteArray queue = queue_.toUtf8();
    const Ipp answer = askQueue(IPP_OP_GET_PRINTER_ATTRIBUTES, queue);
    // The status is read right after the request, and a missing queue is checked first so it gets
    // its own error number even when no answer came.
    const ipp_status_t status = cupsLastError();
    if (status == IPP_STATUS_ERROR_NOT_FOUND)
        refuse(PrinterError::kNoPrinterInformation, QStringLiteral("no print queue %1").arg(queue_));
    // Any status above ok-conflicting counts as a failure.
    if (!answer || status > IPP_STATUS_OK_CONFLICTING)
        refuse(PrinterError::kPrinterError,
               QStringLiteral("the print server does not answer for %1: %2").arg(queue_, lastCupsError()));

    ipp_attribute_t* accepting = ippFindAttribute(answer.get(), "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
    ipp_attribute_t* state = ippFindAttribute(answer.get(), "printer-state", IPP_TAG_ENUM);
    const QString reasons =
        keywords(ippFindAttribute(answer.get(), "printer-state-reasons", IPP_TAG_KEYWORD));
    // An absent attribute refuses nothing; only an explicit false or a stopped state does.
    if (accepting && !ippGetBoolean(accepting, 0))
        refuse(PrinterError::kPrinterError,
               QStringLiteral("the print queue %1 rejects jobs (%2)").arg(queue_, reasons));
    if (state && ippGetInteger(state, 0) == IPP_PSTATE_STOPPED)
        refuse(PrinterError::kPrinterError,
               QStringLiteral("the print queue %1 is stopped, its labels would be held (%2)")
                   .arg(queue_, reasons));
}

void CupsLabelBackend::compose(const RollLabelFields& fields) {
    fields_ = fields;
}

void CupsLabelBackend::print() {
    const QByteArray queue = queue_.toUtf8();
    const QByteArray pdf = FileLabelBackend::labelPdf(fields_);
    const QByteArray title = (QStringLiteral("roll label ") + fields_.LabelRollNo).toUtf8();
    // job_ is overwritten even on failure, so lastJob then reports the failed value.
    job_ = cupsCreateJob(CUPS_HTTP_DEFAULT, queue.constData(), title.constData(), 0, nullptr);
    if (job_ <= 0)
        refuse(PrinterError::kPrinterError,
               QStringLiteral("the print queue %1 refused the label: %2").arg(queue_, lastCupsError()));
    // The && stops the write when starting the document did not get HTTP continue; the final 1
    // marks this as the job's last document.
    const bool sent = cupsStartDocument(CUPS_HTTP_DEFAULT, queue.constData(), job_, "label.pdf",
                                        CUPS_FORMAT_PDF, 1) == HTTP_STATUS_CONTINUE &&
                      cupsWriteRequestData(CUPS_HTTP_DEFAULT, pdf.constData(),
                                           static_cast<size_t>(pdf.size())) == HTTP_STATUS_CONTINUE;
    // Finish runs even after a failed send, closing the request before any cancel.
    const ipp_status_t finished = cupsFinishDocument(CUPS_HTTP_DEFAULT, queue.constData());
    if (!sent || finished > IPP_STATUS_OK_CONFLICTING) {
        // Captured before cupsCancelJob2 replaces the last error.
        const QString why = lastCupsError();
        cupsCancelJob2(CUPS_HTTP_DEFAULT, queue.constData(), job_, 0);
        refuse(PrinterError::kPrinterError,
               QStringLiteral("the print queue %1 refused the label: %2").arg(queue_, why));
    }

    // Taken: unless the queue holds, stops or drops it at once, the label is on its way.
    const Ipp answer = askQueue(IPP_OP_GET_JOB_ATTRIBUTES, queue, job_);
    ipp_attribute_t* state = answer ? ippFindAttribute(answer.get(), "job-state", IPP_TAG_ENUM) : nullptr;
    // A failed query or a missing job-state counts as pending, that is, taken.
    const int jobState = state ? ippGetInteger(state, 0) : IPP_JSTATE_PENDING;
    // Pending, processing and completed jobs pass; canceled and aborted ones are refused without
    // another cancel.
    if (jobState == IPP_JSTATE_HELD || jobState == IPP_JSTATE_STOPPED || jobState == IPP_JSTATE_CANCELED ||
        jobState == IPP_JSTATE_ABORTED) {
        const QString reasons =
            keywords(answer ? ippFindAttribute(answer.get(), "job-state-reasons", IPP_TAG_KEYWORD) : nullptr);
        // A held or stopped label would print some day, after its roll was relabelled: it goes now.
        if (jobState == IPP_JSTATE_HELD || jobState == IPP_JSTATE_STOPPED)
            cupsCancelJob2(CUPS_HTTP_DEFAULT, queue.constData(), job_, 0);
        refuse(PrinterError::kPrinterError, QStringLiteral("the print queue %1 did not print job %2 (%3)")
                                                .arg(queue_)
                                                .arg(job_)
                                                .arg(reasons));
    }
}

LabelBackendFactory printerFromSetting(const QString& setting) {
    return labelBackendFactory(
        setting, [](const QString& queue) { return std::make_unique<CupsLabelBackend>(queue); });
}

} // namespace rollterm
