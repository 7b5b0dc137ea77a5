// libFuzzer target: any bytes as "Save Config.txt", through the load steps
// the window runs at start-up, with a Selection in place of its buttons.
// The load reads the file in chunks and keeps only what can matter; its
// outcome must be that of the whole text split by the plain line rule.

#include "errors.h"
#include "savedselections.h"
#include "settingstable.h"
#include "stringlist.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

void Check(bool holds)
{
    if (!holds)
        __builtin_trap();
}

// The line rule as plainly as it can be written: the whole text at once,
// every line whole.
std::vector<std::string> PlainLines(std::string_view bytes)
{
    bytes = bytes.substr(0, bytes.find('\0'));
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const std::size_t end = std::min(bytes.find_first_of("\r\n", pos), bytes.size());
        lines.emplace_back(bytes.substr(pos, end - pos));
        pos = end + (bytes.substr(end, 2) == "\r\n" ? 2 : 1);
    }
    return lines;
}

// The load's own read, the bytes coming in three chunks cut where the
// first two bytes say, so that cuts fall everywhere, between CR and LF too.
StringList BoundedLines(std::string_view bytes)
{
    const auto cutAt = [&](std::size_t i) {
        return i < bytes.size() ? std::uint8_t(bytes[i]) % (bytes.size() + 1) : 0;
    };
    const std::size_t first = std::min(cutAt(0), cutAt(1));
    const std::size_t second = std::max(cutAt(0), cutAt(1));
    LineSplitter splitter(SavedFileLimits);
    if (splitter.Take(bytes.substr(0, first)) && splitter.Take(bytes.substr(first, second - first)))
        splitter.Take(bytes.substr(second));
    return std::move(splitter).Finish();
}

struct Outcome
{
    Selection selection = DefaultSelection;
    std::string error; // empty when the load completed
    bool operator==(const Outcome &) const = default;
};

// The load steps over lines, checking that they come in their order, each
// with its group and its line, and stop at the first line missing.
Outcome Load(const StringList &lines)
{
    Outcome outcome;
    std::array<bool, LoadSteps.size()> visited{};
    std::size_t steps = 0;
    try {
        ApplySavedSelections(lines, [&](const SettingGroup &group, const std::string &line) {
            Check(steps < LoadSteps.size());
            const LoadStep &step = LoadSteps[steps];
            Check(&group == &step.group && line == lines.Get(step.lineIndex));
            visited[steps++] = true;
            SelectByLine(outcome.selection, group, line);
        });
        Check(steps == LoadSteps.size());
    } catch (const EStringListError &e) {
        Check(steps < LoadSteps.size() && LoadSteps[steps].lineIndex >= lines.Count());
        Check(e.Message() == "List index out of bounds (" + std::to_string(LoadSteps[steps].lineIndex) + ")");
        outcome.error = e.Message();
    }
    Check(outcome.error.empty() == (lines.Count() >= LoadSteps.size()));

    // Each group holds one of its own choices: the line of its step when that
    // names one, its default otherwise.
    for (std::size_t i = 0; i < LoadSteps.size(); ++i) {
        const SettingGroup &group = LoadSteps[i].group;
        const std::string &field = outcome.selection.*group.field;
        Check(FindChoiceByLine(group, field) != nullptr);
        const SettingChoice *named = visited[i] ? FindChoiceByLine(group, lines.Get(LoadSteps[i].lineIndex)) : nullptr;
        Check(field == (named != nullptr ? named->lineText : group.DefaultChoice().lineText));
    }
    return outcome;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    const std::vector<std::string> plain = PlainLines(bytes);

    // Unlimited, the splitter gives every line whole.
    const StringList whole = StringList::FromBytes(bytes);
    Check(whole.Count() == plain.size());
    for (std::size_t i = 0; i < plain.size(); ++i)
        Check(whole.Get(i) == plain[i]);

    // Within the load's limits: the first lines, each cut, and the same outcome.
    const StringList bounded = BoundedLines(bytes);
    Check(bounded.Count() == std::min(plain.size(), SavedFileLimits.lines));
    for (std::size_t i = 0; i < bounded.Count(); ++i)
        Check(bounded.Get(i) == plain[i].substr(0, SavedFileLimits.lineBytes));
    Check(Load(bounded) == Load(StringList(plain)));
    return 0;
}
