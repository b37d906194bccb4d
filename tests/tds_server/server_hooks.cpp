/*
 * Turns the switches of a `Faults` value into hooks at named session points: a refused login, a
 * link closed after a number of requests or around a commit, an error raised for one statement,
 * and a held-back answer. Each hook returns Continue, Handled or CloseLink, and `holdAnswer` waits
 * on the link itself, so it can also take the client's cancel.
 */
#include "plant_session.h"
#include "tds_link.h"
#include "tds_test_server.h"
#include "tds_wire.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace rollterm::tdstest {
namespace {

// Holds an answer back. With `cancelEnds`, a cancel from the client ends the wait: the held answer is
// dropped and the cancel acknowledged. Any other request in the middle of an answer breaks the protocol.
HookResult holdAnswer(HookContext& c, int ms, bool cancelEnds) {
    // Without `cancelEnds` the answer is only delayed, and it is still sent.
    if (!cancelEnds) {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        return HookResult::Continue;
    }
    // If nothing arrives within `ms`, the held answer goes out as usual.
    if (!c.link->readable(ms)) return HookResult::Continue;
    uint8_t next = 0;
    QByteArray body;
    // Only an attention message may arrive mid-answer; anything else, or a failed read, closes the
    // link.
    if (!c.link->readMessage(next, body) || next != kAttention) return HookResult::CloseLink;
    TokenWriter ack(c.tdsVersion);
    // A DONE with the attention flag acknowledges the cancel. Handled tells the caller that the
    // held answer was dropped.
    ack.done(kTokenDone, kDoneAttention, 0, 0);
    return c.link->send(kReply, ack.bytes(), 4096) ? HookResult::Handled : HookResult::CloseLink;
}

} // namespace

// Hooks are appended in the order of the switches below, one per active switch.
std::vector<std::pair<HookPoint, Hook>> faultHooks(const Faults& f) {
    std::vector<std::pair<HookPoint, Hook>> hooks;
    const auto close = [](HookContext&) { return HookResult::CloseLink; };
    if (f.refuseLogins)
        hooks.emplace_back(HookPoint::Login, [](HookContext& c) {
            // The refusal quotes the login's user name from `c.text` and ends with an error DONE,
            // so the client gets a finished answer.
            c.reply->message(
                true, 18470, 1, 14,
                QStringLiteral("Login failed for user '%1'. Reason: The account is disabled.").arg(c.text),
                kServerName);
            c.reply->done(kTokenDone, kDoneError, 0, 0);
            return HookResult::Handled;
        });
    if (f.closeAfterRequests >= 0) {
        // Shared by every copy of the hook, so the count spans every request that reaches it; with
        // limit 2, requests one and two go on and the third closes the link.
        auto seen = std::make_shared<std::atomic<int>>(0);
        const int limit = f.closeAfterRequests;
        hooks.emplace_back(HookPoint::Request, [seen, limit](HookContext&) {
            return ++*seen > limit ? HookResult::CloseLink : HookResult::Continue;
        });
    }
    if (f.closeBeforeCommit) hooks.emplace_back(HookPoint::BeforeCommit, close);
    if (f.closeAfterCommit) hooks.emplace_back(HookPoint::AfterCommit, close);
    if (f.errorNumber != 0 && !f.errorStatement.isEmpty())
        hooks.emplace_back(HookPoint::Statement,
                           [statement = f.errorStatement, number = f.errorNumber](HookContext& c) {
                               // A substring match, so any batch that contains the statement
                               // fails, whatever surrounds it.
                               if (!c.text.contains(statement)) return HookResult::Continue;
                               c.plant->failWith(number, QStringLiteral("MK_DAYMAKE"), *c.reply);
                               return HookResult::Handled;
                           });
    // Only a positive delay installs the answer hook.
    if (f.delayMs > 0)
        hooks.emplace_back(HookPoint::Answer, [ms = f.delayMs, cancelEnds = f.cancelEndsDelay](
                                                  HookContext& c) { return holdAnswer(c, ms, cancelEnds); });
    return hooks;
}

} // namespace rollterm::tdstest
