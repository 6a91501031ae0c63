// SPDX-License-Identifier: GPL-3.0-or-later
// The Telnet receive path of a network port: whatever the server sends, the
// data and the replies are the same however the bytes are split into reads,
// every byte sent as data comes back once, and a reply never grows beyond a
// bounded size per byte received.

#include "device/rfc2217.h"

#include "fuzzcheck.h"

#include <QByteArray>

#include <algorithm>

namespace {

struct Outcome {
    QByteArray data;
    QByteArray reply;
    bool comPortRefused = false;
    bool settled = false;
    bool asAsked = false;

    bool operator==(const Outcome &) const = default;
};

// The bytes fed in pieces of the sizes `cuts` gives in turn (0 taken as 1).
Outcome Feed(const char *bytes, qsizetype count, const uint8_t *cuts, size_t cutCount)
{
    vv::Rfc2217Session session;
    session.greeting();
    session.lineSettingsRequest();
    Outcome outcome;
    size_t k = 0;
    for (qsizetype at = 0; at < count;) {
        const qsizetype piece = cutCount == 0 ? count : std::max<qsizetype>(1, cuts[k++ % cutCount] % 17);
        const qsizetype take = std::min(piece, count - at);
        session.feed(bytes + at, take, outcome.data, outcome.reply);
        at += take;
    }
    outcome.comPortRefused = session.comPortRefused();
    outcome.settled = session.lineSettled();
    outcome.asAsked = session.lineAsAsked();
    return outcome;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The first bytes choose how the rest is split.
    const size_t cutCount = size > 0 ? std::min<size_t>(data[0] % 8, size - 1) : 0;
    const uint8_t *cuts = data + (size > 0 ? 1 : 0);
    const char *stream = reinterpret_cast<const char *>(data) + (size > 0 ? 1 + cutCount : 0);
    const qsizetype count = qsizetype(size > 0 ? size - 1 - cutCount : 0);

    const Outcome whole = Feed(stream, count, cuts, 0);
    const uint8_t one = 1;
    FUZZ_CHECK(Feed(stream, count, &one, 1) == whole);
    FUZZ_CHECK(Feed(stream, count, cuts, cutCount) == whole);
    FUZZ_CHECK(whole.data.size() <= count);
    // Each command of three bytes or more is answered by a few bytes at most.
    FUZZ_CHECK(whole.reply.size() <= 3 * count + 64);

    // Data alone, 255 doubled, comes back as it was.
    QByteArray plain;
    for (qsizetype i = 0; i < count; ++i)
        plain += vv::Rfc2217Session::escaped(uint8_t(stream[i]));
    const Outcome echoed = Feed(plain.constData(), plain.size(), cuts, cutCount);
    FUZZ_CHECK(echoed.data == QByteArray(stream, count));
    FUZZ_CHECK(echoed.reply.isEmpty());
    return 0;
}
