// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/hostlookup.h"

#include <QUrl>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#ifdef Q_OS_WIN
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <netdb.h>
#include <sys/socket.h>
#endif

namespace vv {

namespace {

// A waiting caller looks at its interruption this often.
constexpr std::chrono::milliseconds kInterruptStep{25};

// What the lookup thread and its caller share; the thread keeps it alive
// after a caller that stopped waiting is gone.
struct Pending {
    // Guards done, found and addresses, which the lookup thread writes while the caller may be
    // waiting.
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    bool found = false;
    std::vector<sockaddr_storage> addresses;
};

void Resolve(const std::string &name, Pending &pending)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *list = nullptr;
    // Blocks for as long as the system's resolver takes, so it runs without the lock; the caller
    // can then keep checking its deadline and interruption.
    const int error = getaddrinfo(name.c_str(), nullptr, &hints, &list);
    std::vector<sockaddr_storage> addresses;
    if (error == 0) {
        for (const addrinfo *a = list; a; a = a->ai_next) {
            // A longer address would be copied past the end of the storage.
            if (a->ai_addrlen > sizeof(sockaddr_storage))
                continue;
            sockaddr_storage stored{};
            std::memcpy(&stored, a->ai_addr, a->ai_addrlen);
            addresses.push_back(stored);
        }
        freeaddrinfo(list);
    }
    // The results and done change under one lock, so a caller that sees done also sees the
    // finished list.
    const std::lock_guard<std::mutex> lock(pending.mutex);
    pending.found = error == 0;
    pending.addresses = std::move(addresses);
    pending.done = true;
    pending.ended.notify_all();
}

} // namespace

namespace {

// Starts the lookup of a name on a thread of its own; the result when the
// name is an address already, or cannot be written in ASCII.
std::variant<HostLookup, std::shared_ptr<Pending>> Start(const QString &host)
{
    HostLookup result;
    QHostAddress literal;
    if (literal.setAddress(host)) {
        result.end = HostLookup::End::Found;
        result.addresses = {literal};
        return result;
    }
    // A name outside ASCII is looked up in its ASCII (punycode) form.
    const QByteArray ace = QUrl::toAce(host);
    if (ace.isEmpty())
        return result;
    auto pending = std::make_shared<Pending>();
    // The call in the thread cannot be broken off, so the thread is detached and holds its own
    // share of Pending. After a timeout it runs on to its end and its result is dropped.
    std::thread([pending, name = ace.toStdString()] { Resolve(name, *pending); }).detach();
    return pending;
}

HostLookup Finish(Pending &pending, QDeadlineTimer deadline, const std::atomic<bool> *interrupted)
{
    HostLookup result;
    std::unique_lock<std::mutex> lock(pending.mutex);
    // done is tested first, so a finished lookup is still returned when the deadline has passed or
    // the interruption is set.
    while (!pending.done) {
        if (interrupted && interrupted->load()) {
            result.end = HostLookup::End::Interrupted;
            return result;
        }
        const qint64 left = deadline.remainingTime();
        if (left == 0) {
            result.end = HostLookup::End::TimedOut;
            return result;
        }
        // remainingTime() is -1 for a deadline that never expires, which must not become a wait
        // time. With 400 ms left the wait is 25 ms, with 10 ms left it is 10. Waking early does no
        // harm, as the loop tests everything again.
        const auto step = left < 0 ? kInterruptStep : std::min(kInterruptStep, std::chrono::milliseconds(left));
        pending.ended.wait_for(lock, step);
    }
    if (!pending.found)
        return result;
    for (const sockaddr_storage &stored : pending.addresses) {
        const QHostAddress address(reinterpret_cast<const sockaddr *>(&stored));
        // Repeated addresses are dropped, and the resolver's order is kept.
        if (!address.isNull() && !result.addresses.contains(address))
            result.addresses << address;
    }
    result.end = result.addresses.isEmpty() ? HostLookup::End::NotKnown : HostLookup::End::Found;
    return result;
}

HostLookup Finish(std::variant<HostLookup, std::shared_ptr<Pending>> &started, QDeadlineTimer deadline,
                  const std::atomic<bool> *interrupted)
{
    // An answer known at the start needs no wait, so neither the deadline nor the interruption is
    // looked at.
    if (HostLookup *known = std::get_if<HostLookup>(&started))
        return *known;
    return Finish(*std::get<std::shared_ptr<Pending>>(started), deadline, interrupted);
}

} // namespace

HostLookup LookUpHost(const QString &host, QDeadlineTimer deadline, const std::atomic<bool> *interrupted)
{
    auto started = Start(host);
    return Finish(started, deadline, interrupted);
}

std::vector<HostLookup> LookUpHosts(const QStringList &hosts, QDeadlineTimer deadline)
{
    std::vector<std::variant<HostLookup, std::shared_ptr<Pending>>> started;
    started.reserve(size_t(hosts.size()));
    // Every lookup is started before the first is waited for, so they run side by side under the
    // one deadline. A slow first name may use up the time, yet later names that are done by then
    // are still returned. The results stand in the order of hosts.
    for (const QString &host : hosts)
        started.push_back(Start(host));
    std::vector<HostLookup> found;
    found.reserve(started.size());
    for (auto &one : started)
        found.push_back(Finish(one, deadline, nullptr));
    return found;
}

} // namespace vv
