// Replays the write log of the device mapper's log-writes target onto a card
// image and checks every state of the card that a pull could leave.
//
//   log-replay [--flushed-must-hold] LOG PRISTINE FINAL STATE CHECK [ARG...]
//
// LOG is the log device; PRISTINE the card before it was mounted; FINAL the
// card after the target was removed. First the whole log is replayed onto
// PRISTINE, and the result must equal FINAL byte for byte: that proves the
// reading of the log. Then each state is written into the file STATE (made
// from PRISTINE) and `CHECK ARG... STATE MARK LABEL` is run for it, MARK
// being the last mark logged before the state ("" before the first) and
// LABEL a description of the state; the check's exit status says whether
// the state holds. The state at a mark is checked after that mark. Every
// state must hold, or with --flushed-must-hold those at a flush: the card
// as it is once the card has confirmed a flush, with nothing written since.
//
// The states: every prefix of the log (a pull between two writes the card
// took in order), and, for every run of writes between two flushes, each
// subset of that run applied to the state before it (a card whose
// controller keeps any of the writes received since the last flush), or a
// fixed-seed sample of them where there are too many. States that give the
// same card are checked once.
//
// Log format (the kernel's Documentation/admin-guide/device-mapper/
// log-writes.rst and drivers/md/dm-log-writes.c): a super block at byte 0
// (magic, version, nr_entries: 64 bits each, sectorsize: 32 bits, little
// endian), then from byte sectorsize on, nr_entries entries. Each entry
// fills one sector (sector, nr_sectors, flags, data_len: 64 bits each; a
// mark's name follows in the same sector, data_len bytes), followed by the
// nr_sectors sectors written, except for a discard, which logs no data.

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

static_assert(std::endian::native == std::endian::little, "the log is read as little-endian");

constexpr std::uint64_t LogMagic = 0x6a736677736872;
constexpr std::uint64_t LogVersion = 1;
constexpr std::uint64_t FlushFlag = 1U << 0U;
constexpr std::uint64_t FuaFlag = 1U << 1U;
constexpr std::uint64_t DiscardFlag = 1U << 2U;
constexpr std::uint64_t MarkFlag = 1U << 3U;

// Subsets of one run of writes checked at most; beyond, a sample.
constexpr std::size_t MaxSubsets = 128;

std::string ReadFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

template <typename T> T Field(const std::string &bytes, std::size_t at)
{
    if (at + sizeof(T) > bytes.size())
        throw std::runtime_error("the log ends inside an entry");
    T value{};
    std::memcpy(&value, bytes.data() + at, sizeof(T));
    return value;
}

// One step of the log, in the order the card got them. A write carries the
// sectors it wrote; a barrier is a flush, or a write with FUA just done,
// which the card has kept for certain from then on.
struct Event
{
    enum Kind { Write, Barrier, Mark } kind = Write;
    std::size_t entry = 0;    // its entry's index in the log
    std::uint64_t sector = 0; // Write: the first sector
    std::string bytes;        // Write: what the sectors hold afterwards
    std::string mark;         // Mark: its name
};

struct Log
{
    std::size_t sectorSize = 0;
    std::size_t entries = 0;
    std::vector<Event> events;
};

Log ReadLog(const std::string &path)
{
    const std::string bytes = ReadFile(path);
    if (Field<std::uint64_t>(bytes, 0) != LogMagic || Field<std::uint64_t>(bytes, 8) != LogVersion)
        throw std::runtime_error(path + " is no log-writes log of version 1");
    Log log;
    log.entries = Field<std::uint64_t>(bytes, 16);
    log.sectorSize = Field<std::uint32_t>(bytes, 24);
    if (log.sectorSize < 512 || !std::has_single_bit(log.sectorSize))
        throw std::runtime_error("a sector size of " + std::to_string(log.sectorSize));
    std::size_t at = log.sectorSize;
    for (std::size_t entry = 0; entry < log.entries; ++entry) {
        const auto sector = Field<std::uint64_t>(bytes, at);
        const auto count = Field<std::uint64_t>(bytes, at + 8);
        const auto flags = Field<std::uint64_t>(bytes, at + 16);
        const auto length = Field<std::uint64_t>(bytes, at + 24);
        if ((flags & MarkFlag) != 0) {
            if (length > log.sectorSize - 32)
                throw std::runtime_error("a mark longer than its sector");
            log.events.push_back({Event::Mark, entry, 0, {}, bytes.substr(at + 32, length)});
        }
        at += log.sectorSize;
        // A flush that carries data flushes first, then writes.
        if ((flags & FlushFlag) != 0)
            log.events.push_back({Event::Barrier, entry, 0, {}, {}});
        if (count > 0) {
            const std::size_t size = count * log.sectorSize;
            if ((flags & DiscardFlag) != 0) {
                // What a discarded sector reads as is up to the card; zeros.
                log.events.push_back({Event::Write, entry, sector, std::string(size, '\0'), {}});
            } else {
                if (at + size > bytes.size())
                    throw std::runtime_error("the log ends inside the data of entry " + std::to_string(entry));
                log.events.push_back({Event::Write, entry, sector, bytes.substr(at, size), {}});
                at += size;
            }
        }
        if ((flags & FuaFlag) != 0)
            log.events.push_back({Event::Barrier, entry, 0, {}, {}});
    }
    return log;
}

// A state of the card: the sectors that differ from the pristine card.
using Sectors = std::map<std::uint64_t, std::string>;

void Apply(const Event &write, std::size_t sectorSize, Sectors &sectors)
{
    for (std::size_t i = 0; i * sectorSize < write.bytes.size(); ++i)
        sectors[write.sector + i] = write.bytes.substr(i * sectorSize, sectorSize);
}

struct State
{
    Sectors sectors;
    std::string mark;
    std::string label;
    bool prefix = true;   // a prefix of the log, not a subset of a run
    bool flushed = false; // nothing written since the last barrier
};

// Every prefix of the log, and every subset (or a sample) of each run of
// writes between two barriers or marks, as the states to check.
std::vector<State> StatesOf(const Log &log)
{
    std::vector<State> states;
    Sectors current;
    std::string mark;
    states.push_back({current, mark, "before the log", true, true});
    std::mt19937 random(20261215);
    std::size_t runs = 0;
    bool written = false; // since the last barrier
    for (std::size_t i = 0; i < log.events.size();) {
        if (log.events[i].kind == Event::Mark) {
            mark = log.events[i].mark;
            states.push_back({current, mark, "at mark " + mark, true, !written});
        }
        if (log.events[i].kind == Event::Barrier)
            written = false;
        if (log.events[i].kind != Event::Write) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < log.events.size() && log.events[end].kind == Event::Write)
            ++end;
        const std::size_t count = end - i;
        const std::size_t first = i;
        const Sectors before = current;
        ++runs;
        written = true;
        for (; i < end; ++i) {
            Apply(log.events[i], log.sectorSize, current);
            // The last write before a barrier gives the card as the flush leaves it.
            const bool flushed = i + 1 == end && end < log.events.size() && log.events[end].kind == Event::Barrier;
            states.push_back({current, mark, "after entry " + std::to_string(log.events[i].entry), true, flushed});
        }
        if (count < 2)
            continue;
        const bool every = count < 64 && (std::uint64_t{1} << count) <= MaxSubsets;
        const std::uint64_t subsets = every ? std::uint64_t{1} << count : MaxSubsets;
        for (std::uint64_t n = 0; n < subsets; ++n) {
            State state{before, mark, "run " + std::to_string(runs) + ", writes kept:", false};
            for (std::size_t w = 0; w < count; ++w) {
                const bool kept = every ? ((n >> w) & 1U) != 0 : (random() & 1U) != 0;
                if (!kept)
                    continue;
                Apply(log.events[first + w], log.sectorSize, state.sectors);
                state.label += " " + std::to_string(log.events[first + w].entry);
            }
            states.push_back(std::move(state));
        }
    }
    return states;
}

// The state's mark and the sectors that differ from the pristine card, as
// one string: two states with the same key are the same card, checked alike.
std::string KeyOf(const State &state, const std::string &pristine, std::size_t sectorSize)
{
    std::string key = state.mark + '\0';
    for (const auto &[sector, bytes] : state.sectors) {
        if (pristine.compare(sector * sectorSize, sectorSize, bytes) == 0)
            continue;
        key += std::to_string(sector) + ':' + bytes;
    }
    return key;
}

void WriteAt(std::fstream &file, std::uint64_t offset, const char *bytes, std::size_t size)
{
    file.seekp(static_cast<std::streamoff>(offset));
    file.write(bytes, static_cast<std::streamsize>(size));
    file.flush();
    if (!file)
        throw std::runtime_error("cannot write the state's image");
}

bool Holds(const std::vector<std::string> &check, const std::string &image, const State &state)
{
    std::vector<std::string> arguments = check;
    arguments.insert(arguments.end(), {image, state.mark, state.label});
    std::vector<char *> argv;
    argv.reserve(arguments.size() + 1);
    for (std::string &argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        throw std::runtime_error("cannot start " + check[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            throw std::runtime_error("cannot wait for " + check[0]);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

int Run(std::vector<std::string> arguments)
{
    const bool flushedMustHold = arguments[0] == "--flushed-must-hold";
    if (flushedMustHold)
        arguments.erase(arguments.begin());
    if (arguments.size() < 5)
        throw std::runtime_error("no check to run");
    const Log log = ReadLog(arguments[0]);
    const std::string pristine = ReadFile(arguments[1]);
    const std::string final = ReadFile(arguments[2]);
    const std::string &image = arguments[3];
    const std::vector<std::string> check(arguments.begin() + 4, arguments.end());
    const std::size_t size = log.sectorSize;

    // The whole log, replayed, must give the card as it was left.
    std::string replayed = pristine;
    std::size_t writes = 0;
    std::size_t flushes = 0;
    std::ostringstream segments;
    for (const Event &event : log.events) {
        if (event.kind == Event::Write) {
            if ((event.sector * size) + event.bytes.size() > replayed.size())
                throw std::runtime_error("entry " + std::to_string(event.entry) + " writes past the card's end");
            replayed.replace(event.sector * size, event.bytes.size(), event.bytes);
            ++writes;
        } else if (event.kind == Event::Barrier) {
            ++flushes;
        } else {
            segments << " " << writes << " writes and " << flushes << " barriers, then mark \"" << event.mark << "\";";
            writes = flushes = 0;
        }
    }
    std::cout << "log: " << log.entries << " entries;" << segments.str() << " " << writes << " writes and " << flushes
              << " barriers after it\n";
    if (replayed != final) {
        const auto differ = std::mismatch(replayed.begin(), replayed.end(), final.begin(), final.end());
        std::cout << "the whole log replayed differs from the final card, first at byte "
                  << (differ.first - replayed.begin()) << "\n";
        return 2;
    }
    std::cout << "the whole log replayed gives the final card byte for byte" << std::endl;

    {
        std::ofstream out(image, std::ios::binary | std::ios::trunc);
        out << pristine;
        if (!out.flush())
            throw std::runtime_error("cannot write " + image);
    }
    std::fstream file(image, std::ios::binary | std::ios::in | std::ios::out);
    std::set<std::string> seen;
    std::size_t checked[2] = {}; // subsets, prefixes
    std::size_t failed[2] = {};
    std::size_t flushed = 0;
    std::size_t failedFlushed = 0;
    const std::vector<State> states = StatesOf(log);
    for (const State &state : states) {
        if (!seen.insert(KeyOf(state, pristine, size)).second)
            continue;
        for (const auto &[sector, bytes] : state.sectors)
            WriteAt(file, sector * size, bytes.data(), bytes.size());
        ++checked[state.prefix ? 1 : 0];
        flushed += state.flushed ? 1 : 0;
        if (!Holds(check, image, state)) {
            ++failed[state.prefix ? 1 : 0];
            failedFlushed += state.flushed ? 1 : 0;
        }
        for (const auto &entry : state.sectors)
            WriteAt(file, entry.first * size, pristine.data() + (entry.first * size), size);
    }
    std::cout << "states of the card checked: " << checked[1] << " prefixes of the log, " << failed[1] << " failed; "
              << checked[0] << " more with writes of a run left out, " << failed[0] << " failed; " << flushed
              << " of them at a flush, " << failedFlushed << " failed\n";
    return (flushedMustHold ? failedFlushed : failed[0] + failed[1]) == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 6) {
        std::cerr << "usage: log-replay [--flushed-must-hold] LOG PRISTINE FINAL STATE CHECK [ARG...]\n";
        return 2;
    }
    try {
        return Run(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::exception &e) {
        std::cerr << "log-replay: " << e.what() << "\n";
        return 2;
    }
}
