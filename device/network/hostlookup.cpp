// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/hostlookup.h"

#include <QUrl>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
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

// What the lookup thread and its callers share; the thread keeps it alive
// after the callers that stopped waiting are gone.
struct Pending {
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    bool found = false;
    std::vector<sockaddr_storage> addresses;
    // The deadline of the caller that began the lookup: a name the resolver
    // has not answered by then is not waited for again while it still runs.
    QDeadlineTimer firstDeadline;
};

// The lookups still running, by name, so that a caller who asks for a name
// being looked up joins that lookup instead of starting another thread
// (a name server that never answers would otherwise gather one for every
// open and every device on that name).
class Running {
public:
    // Never destroyed: a lookup thread may end while the program exits.
    static Running &lookups()
    {
        static auto *running = new Running;
        return *running;
    }

    // The lookup of `name` that is running, or a new one that the caller
    // must start (second: true).
    std::pair<std::shared_ptr<Pending>, bool> join(const std::string &name, QDeadlineTimer deadline)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (const auto found = m_byName.find(name); found != m_byName.end()) {
            if (std::shared_ptr<Pending> running = found->second.lock())
                return {running, false};
        }
        auto pending = std::make_shared<Pending>();
        pending->firstDeadline = deadline;
        m_byName[name] = pending;
        return {pending, true};
    }

    void ended(const std::string &name, const Pending &pending)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        const auto found = m_byName.find(name);
        if (found != m_byName.end() && found->second.lock().get() == &pending)
            m_byName.erase(found);
    }

private:
    std::mutex m_mutex;
    std::map<std::string, std::weak_ptr<Pending>> m_byName;
};

void Resolve(const std::string &name, Pending &pending)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *list = nullptr;
    const int error = getaddrinfo(name.c_str(), nullptr, &hints, &list);
    std::vector<sockaddr_storage> addresses;
    if (error == 0) {
        for (const addrinfo *a = list; a; a = a->ai_next) {
            if (a->ai_addrlen > sizeof(sockaddr_storage))
                continue;
            sockaddr_storage stored{};
            std::memcpy(&stored, a->ai_addr, a->ai_addrlen);
            addresses.push_back(stored);
        }
        freeaddrinfo(list);
    }
    Running::lookups().ended(name, pending);
    const std::lock_guard<std::mutex> lock(pending.mutex);
    pending.found = error == 0;
    pending.addresses = std::move(addresses);
    pending.done = true;
    pending.ended.notify_all();
}

} // namespace

namespace {

// Starts the lookup of a name on a thread of its own, or joins the one
// running; the result when the name is an address already, or cannot be
// written in ASCII.
std::variant<HostLookup, std::shared_ptr<Pending>> Start(const QString &host, QDeadlineTimer deadline)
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
    std::string name = ace.toStdString();
    std::pair<std::shared_ptr<Pending>, bool> joined = Running::lookups().join(name, deadline);
    if (joined.second)
        std::thread([pending = joined.first, name = std::move(name)] { Resolve(name, *pending); }).detach();
    return joined.first;
}

HostLookup Finish(Pending &pending, QDeadlineTimer deadline, const std::atomic<bool> *interrupted)
{
    HostLookup result;
    std::unique_lock<std::mutex> lock(pending.mutex);
    // A caller who joined a running lookup waits no longer than the one who
    // began it.
    deadline = std::min(deadline, pending.firstDeadline);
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
        const auto step = left < 0 ? kInterruptStep : std::min(kInterruptStep, std::chrono::milliseconds(left));
        pending.ended.wait_for(lock, step);
    }
    if (!pending.found)
        return result;
    for (const sockaddr_storage &stored : pending.addresses) {
        const QHostAddress address(reinterpret_cast<const sockaddr *>(&stored));
        if (!address.isNull() && !result.addresses.contains(address))
            result.addresses << address;
    }
    result.end = result.addresses.isEmpty() ? HostLookup::End::NotKnown : HostLookup::End::Found;
    return result;
}

HostLookup Finish(std::variant<HostLookup, std::shared_ptr<Pending>> &started, QDeadlineTimer deadline,
                  const std::atomic<bool> *interrupted)
{
    if (HostLookup *known = std::get_if<HostLookup>(&started))
        return *known;
    return Finish(*std::get<std::shared_ptr<Pending>>(started), deadline, interrupted);
}

} // namespace

HostLookup LookUpHost(const QString &host, QDeadlineTimer deadline, const std::atomic<bool> *interrupted)
{
    auto started = Start(host, deadline);
    return Finish(started, deadline, interrupted);
}

std::vector<HostLookup> LookUpHosts(const QStringList &hosts, QDeadlineTimer deadline)
{
    std::vector<std::variant<HostLookup, std::shared_ptr<Pending>>> started;
    started.reserve(size_t(hosts.size()));
    for (const QString &host : hosts)
        started.push_back(Start(host, deadline));
    std::vector<HostLookup> found;
    found.reserve(started.size());
    for (auto &one : started)
        found.push_back(Finish(one, deadline, nullptr));
    return found;
}

} // namespace vv
