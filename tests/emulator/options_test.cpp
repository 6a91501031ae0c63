// SPDX-License-Identifier: GPL-3.0-or-later
#include "emulator/options.h"

#include <gtest/gtest.h>

namespace vv::emu {
namespace {

using Args = std::vector<std::string>;

// Parses arguments that must be accepted, so a test can go straight to the fields it expects. A
// parse error is only a non-fatal failure: the options still come back as far as they were filled,
// and the caller's own checks run on and may fail too.
EmulatorOptions parseOk(const Args &args)
{
    EmulatorOptions o;
    const auto error = ParseOptions(args, o);
    // The streamed text is evaluated only when the expectation fails, so the error is dereferenced
    // only when there is one.
    EXPECT_FALSE(error) << *error;
    return o;
}

TEST(EmulatorOptions, FlagsAndPathsInBothForms)
{
    const EmulatorOptions o = parseOk({"--link", "/tmp/tty", "--state=/tmp/s.bin", "--pace", "-v"});
    EXPECT_EQ(o.linkPath, "/tmp/tty");
    EXPECT_EQ(o.statePath, "/tmp/s.bin");
    EXPECT_TRUE(o.pace);
    EXPECT_TRUE(o.verbose);
    EXPECT_FALSE(o.help);
    EXPECT_EQ(o.misbehaviour.blockAnswers, Misbehaviour().blockAnswers);

    EXPECT_TRUE(parseOk({"--help"}).help);
}

TEST(EmulatorOptions, Misbehaviour)
{
    // A block answer reads block:byte, then an optional attempt count, then an optional "kept", in
    // that order. upload1:0x00:2 gives byte 0 for two attempts, while upload2:none leaves the byte
    // empty and the attempts at 0.
    const EmulatorOptions o =
        parseOk({"--silent", "--refuse-command=0x00", "--block-answer=upload1:0x00:2", "--block-answer", "upload2:none",
                 "--block-answer=texts:255:1", "--block-answer=clock:none:2:kept", "--cut-image=500:3",
                 "--bad-image-checksum", "--corrupt-slot", "99"});
    const Misbehaviour &m = o.misbehaviour;
    EXPECT_TRUE(m.silent);
    // An unset optional never equals 0, so this tells refusing with byte 0x00 from not refusing at
    // all.
    EXPECT_EQ(m.refuseCommand, uint8_t(0));
    ASSERT_TRUE(m.blockAnswer(DataBlock::Upload1));
    EXPECT_EQ(m.blockAnswer(DataBlock::Upload1)->byte, uint8_t(0));
    EXPECT_EQ(m.blockAnswer(DataBlock::Upload1)->attempts, 2);
    ASSERT_TRUE(m.blockAnswer(DataBlock::Upload2));
    EXPECT_FALSE(m.blockAnswer(DataBlock::Upload2)->byte);
    EXPECT_EQ(m.blockAnswer(DataBlock::Upload2)->attempts, 0);
    EXPECT_EQ(m.blockAnswer(DataBlock::Texts)->byte, uint8_t(255));
    EXPECT_FALSE(m.blockAnswer(DataBlock::Texts)->kept);
    EXPECT_EQ(m.blockAnswer(DataBlock::Clock), (BlockAnswer{std::nullopt, 2, true}));
    EXPECT_EQ(parseOk({"--block-answer=upload1:none:kept"}).misbehaviour.blockAnswer(DataBlock::Upload1),
              (BlockAnswer{std::nullopt, 0, true}));
    ASSERT_TRUE(m.cutImage);
    EXPECT_EQ(m.cutImage->bytes, 500u);
    EXPECT_EQ(m.cutImage->attempts, 3);
    EXPECT_TRUE(m.badImageChecksum);
    EXPECT_EQ(m.corruptSlot, 99);
}

TEST(EmulatorOptions, RejectsWhatItDoesNotUnderstand)
{
    // Each entry is a whole command line of its own. Some sit just past a limit: 256 does not fit
    // a byte, a cut of 802 would be the complete image reply, and slot 99 is the last. An attempt
    // count of 0 may not be written out, though leaving the count away yields 0.
    const Args bad[] = {
        {"--bogus"},
        {"extra"},
        {"--link"},
        {"--state="},
        {"--pace=1"},
        {"--refuse-command=256"},
        {"--refuse-command=0x"},
        {"--refuse-command=-1"},
        {"--block-answer=clock"},
        {"--block-answer=upload3:0"},
        {"--block-answer=clock:zero"},
        {"--block-answer=clock:0:0"},
        {"--block-answer=clock:0:two"},
        {"--block-answer=clock:0:1:2"},
        {"--block-answer=clock:kept"},
        {"--block-answer=clock:0:kept:1"},
        {"--cut-image=802"},
        {"--cut-image=abc"},
        {"--cut-image=10:0"},
        {"--corrupt-slot=100"},
        {"--corrupt-slot=-1"},
        {"--corrupt-slot"},
    };
    for (const Args &args : bad) {
        EmulatorOptions o;
        EXPECT_TRUE(ParseOptions(args, o)) << args[0];
    }
}

TEST(EmulatorOptions, ByteValues)
{
    EXPECT_EQ(ParseByteValue("0"), uint8_t(0));
    EXPECT_EQ(ParseByteValue("55"), uint8_t(55));
    EXPECT_EQ(ParseByteValue("0x37"), uint8_t(0x37));
    EXPECT_EQ(ParseByteValue("0XfF"), uint8_t(0xFF));
    // Blanks, exponents and a hex prefix without digits must fail, so the whole text has to be a
    // number.
    for (const char *bad : {"", "x37", "0x", "0x100", "1e1", " 5", "5 "})
        EXPECT_FALSE(ParseByteValue(bad)) << '"' << bad << '"';
}

} // namespace
} // namespace vv::emu
