// SPDX-License-Identifier: GPL-3.0-or-later
#include "emulator/options.h"

#include <charconv>

namespace vv::emu {

namespace {

// Turns the argument list into an EmulatorOptions and supplies the help text. ParseOptions goes
// through the arguments once, splits "--name=value", and lets an option that needs a value take
// the next argument instead. Small parsers for numbers, colon lists and block names check each
// piece before it is stored. An error comes back as a text, and nullopt means success. Options are
// set as they are met, so after an error the caller's struct already holds the ones before it.
std::optional<unsigned long> parseUnsigned(const std::string &text, int base)
{
    if (text.empty())
        return std::nullopt;
    unsigned long value = 0;
    const char *end = text.data() + text.size();
    // from_chars accepts no leading space, sign or 0x prefix and reports a value too large for
    // unsigned long in ec. Comparing ptr with end refuses trailing characters: "12x" stops at the
    // x and fails.
    const auto [ptr, ec] = std::from_chars(text.data(), end, value, base);
    if (ec != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

// A positive attempt count; the field may be left out (every attempt).
bool parseAttempts(const std::string &text, int &attempts)
{
    const auto n = parseUnsigned(text, 10);
    // Zero is refused because the device takes an attempt count of 0 as "no limit". The upper
    // bound keeps the conversion to int within range. On failure attempts is left as it was.
    if (!n || *n == 0 || *n > 1000000)
        return false;
    attempts = int(*n);
    return true;
}

std::vector<std::string> splitColons(const std::string &text)
{
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    for (;;) {
        const auto colon = text.find(':', start);
        // For the last part colon is npos, and substr cuts the oversized length down to what is
        // left. Empty parts are kept: "a::b" gives "a", "" and "b", and an empty text gives one
        // empty part, so the result always has at least one element.
        parts.push_back(text.substr(start, colon - start));
        if (colon == std::string::npos)
            return parts;
        start = colon + 1;
    }
}

std::optional<DataBlock> parseBlock(const std::string &name)
{
    // The accepted names are those DataBlockName returns, so the two cannot drift apart. The cast
    // relies on the blocks being numbered from 0 without gaps.
    for (std::size_t i = 0; i < DataBlockCount; ++i)
        if (name == DataBlockName(DataBlock(i)))
            return DataBlock(i);
    return std::nullopt;
}

} // namespace

std::optional<uint8_t> ParseByteValue(const std::string &text)
{
    std::optional<unsigned long> v;
    // The prefix is cut off here since parseUnsigned would stop at the x. "0x1F" gives 31 and
    // "010" gives 10, not an octal 8. A bare "0x" falls to the decimal branch and fails there.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        v = parseUnsigned(text.substr(2), 16);
    else
        v = parseUnsigned(text, 10);
    if (!v || *v > 255)
        return std::nullopt;
    return uint8_t(*v);
}

std::optional<std::string> ParseOptions(const std::vector<std::string> &args, EmulatorOptions &options)
{
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string &arg = args[i];
        std::string name = arg;
        std::optional<std::string> value;
        // Only arguments that begin with "--" are split, and at the first '=', so a path may
        // contain further ones. "--link=" yields an empty value, which differs from no value at
        // all; "-v=1" stays whole and ends up as unknown.
        if (const auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
        }
        // Options that need a value also take it as the next argument.
        auto needValue = [&]() -> std::optional<std::string> {
            if (value)
                return value;
            // Moving i on keeps the outer loop from reading the value as an option of its own. For
            // that reason each branch calls needValue just once. The next argument is taken
            // whatever it looks like, even with leading dashes.
            if (i + 1 < args.size())
                return args[++i];
            return std::nullopt;
        };
        // Sets a switch, or returns the error text when a value was attached, as in "--pace=1".
        auto flag = [&](bool &target) -> std::optional<std::string> {
            if (value)
                return name + " takes no value";
            target = true;
            return std::nullopt;
        };
        std::optional<std::string> error;

        // Parsing goes on after --help, so a bad argument behind it is still reported as an error.
        if (name == "--help" || name == "-h") {
            error = flag(options.help);
        } else if (name == "--pace") {
            error = flag(options.pace);
        } else if (name == "--verbose" || name == "-v") {
            error = flag(options.verbose);
        } else if (name == "--silent") {
            error = flag(options.misbehaviour.silent);
        } else if (name == "--bad-image-checksum") {
            error = flag(options.misbehaviour.badImageChecksum);
        } else if (name == "--link" || name == "--state") {
            const auto v = needValue();
            // An empty path counts as missing, so "--link=" fails as a final "--link" does.
            if (!v || v->empty())
                return name + " needs a path";
            (name == "--link" ? options.linkPath : options.statePath) = *v;
        } else if (name == "--refuse-command") {
            const auto v = needValue();
            const auto byte = v ? ParseByteValue(*v) : std::nullopt;
            if (!byte)
                return name + " needs a byte value 0..255 (decimal or 0x..)";
            options.misbehaviour.refuseCommand = byte;
        } else if (name == "--block-answer") {
            const auto v = needValue();
            auto parts = v ? splitColons(*v) : std::vector<std::string>();
            BlockAnswer answer;
            // "kept" is taken off first, so that what remains is BLOCK:BYTE with or without
            // ATTEMPTS. "texts:none:3:kept" has four parts and leaves three. "clock:kept" has only
            // two, so "kept" stays in the byte's place and is refused there.
            if (parts.size() > 2 && parts.back() == "kept") {
                answer.kept = true;
                parts.pop_back();
            }
            if (parts.size() < 2 || parts.size() > 3)
                return name + " needs BLOCK:BYTE|none[:ATTEMPTS][:kept]";
            const auto block = parseBlock(parts[0]);
            if (!block)
                return name + ": unknown block '" + parts[0] + "' (clock, upload1, upload2, texts)";
            // With "none" the byte stays unset, which the device takes as sending no answer.
            if (parts[1] != "none") {
                answer.byte = ParseByteValue(parts[1]);
                if (!answer.byte)
                    return name + ": '" + parts[1] + "' is neither a byte value nor none";
            }
            if (parts.size() == 3 && !parseAttempts(parts[2], answer.attempts))
                return name + ": '" + parts[2] + "' is not a positive attempt count";
            // Stored only after every part has passed. Naming the same block again replaces its
            // earlier entry as a whole.
            options.misbehaviour.blockAnswer(*block) = answer;
        } else if (name == "--corrupt-slot") {
            const auto v = needValue();
            const auto n = v ? parseUnsigned(*v, 10) : std::nullopt;
            // A slot takes 8 bytes of the image, so the division gives the number of slots and the
            // highest valid number is one less.
            if (!n || *n >= ImageBytes / 8)
                return name + " needs a slot number 0..99";
            options.misbehaviour.corruptSlot = int(*n);
        } else if (name == "--cut-image") {
            const auto v = needValue();
            const auto parts = v ? splitColons(*v) : std::vector<std::string>();
            if (parts.empty() || parts.size() > 2)
                return name + " needs N[:ATTEMPTS]";
            const auto n = parseUnsigned(parts[0], 10);
            // The bound itself is refused because sending all the bytes would be no cut. 0 is
            // allowed and leaves just the acknowledgement.
            if (!n || *n >= ImageReplyBytes)
                return name + ": '" + parts[0] + "' is not a byte count below " + std::to_string(ImageReplyBytes);
            ImageCut cut;
            cut.bytes = *n;
            if (parts.size() == 2 && !parseAttempts(parts[1], cut.attempts))
                return name + ": '" + parts[1] + "' is not a positive attempt count";
            options.misbehaviour.cutImage = cut;
        } else {
            return "unknown argument '" + arg + "'";
        }
        // Only the switches report through error; the options with values return their texts
        // directly. Either way the first error ends the parsing.
        if (error)
            return error;
    }
    return std::nullopt;
}

std::string UsageText(const std::string &program)
{
    // The raw string is printed as it stands, line breaks included. Its figures, such as 802 and
    // 0..99, are typed in rather than computed, so they have to be changed together with the
    // constants.
    return "Usage: " + program + R"( [OPTIONS]

Emulates the time switch on a pseudo-terminal. The terminal's path is printed
on standard output as one line; point the configurator's port at it (or at
the --link path). Stops on SIGINT or SIGTERM.

The device answers 0xAA followed by 0xEC (texts), 0xED (clock), 0xEE (read
programs) or 0xEF (write programs) with 0x37, checks the 16-bit sum of every
data block (0x37 when right, 0x00 when wrong) and stores each block that
arrived intact at once. Other command bytes are ignored. A frame that stops
for more than 1 s is forgotten. A device that was never written to holds
0xFF in its whole program image and text memory.

Options:
  --link PATH          also make PATH a symbolic link to the terminal
                       (replaces an older link there, removed at exit)
  --state FILE         load the device memory (clock, program image, texts)
                       from FILE if it exists, and save it there after every
                       change
  --pace               send and receive at 960 bytes per second, like the real
                       9600-baud line, in steps of up to 8 bytes: none before
                       its time on the line, the last of each burst exactly
                       at its time (default: as fast as the terminal
                       carries them)
  --verbose, -v        log every command, block and dropped frame on
                       standard error
  --help, -h           show this text

Misbehaviour:
  --silent             answer nothing at all and store nothing
  --refuse-command=BYTE
                       answer BYTE instead of 0x37 to every command
  --block-answer=BLOCK:BYTE|none[:ATTEMPTS][:kept]
                       answer data block BLOCK (clock, upload1, upload2 or
                       texts) with BYTE, or not at all, and drop the block;
                       only for its first ATTEMPTS arrivals if given, else
                       always. With kept, an intact block is stored all the
                       same (an acknowledgement lost on its way). May be
                       repeated for different blocks.
  --cut-image=N[:ATTEMPTS]
                       on a program read send 0x37 and only the first N of
                       the 802 image and checksum bytes; only for the first
                       ATTEMPTS reads if given, else always
  --bad-image-checksum send a program image checksum that is off by one
  --corrupt-slot=N     store slot N (0..99) of every program upload with the
                       lowest bit of its hour flipped, and acknowledge it as
                       if it were intact

BYTE is 0..255, decimal or hexadecimal with 0x. Options that take a value
accept it after '=' or as the next argument.
)";
}

} // namespace vv::emu
