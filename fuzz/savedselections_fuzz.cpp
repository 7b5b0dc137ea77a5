// libFuzzer target: any bytes as "Save Config.txt", through the load steps
// the window runs at start-up, with a Selection in place of its buttons.

#include "errors.h"
#include "savedselections.h"
#include "settingstable.h"
#include "stringlist.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

void Check(bool holds)
{
    if (!holds)
        __builtin_trap();
}

// The lines hold no line end and no NUL, and never more text than was read.
void CheckLines(const StringList &lines, std::size_t size)
{
    std::size_t total = 0;
    for (std::size_t i = 0; i < lines.Count(); ++i) {
        const std::string &line = lines.Get(i);
        Check(line.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos);
        total += line.size() + 1; // its line end takes one byte or two; the last line may have none
    }
    Check(total <= size + 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const StringList lines = StringList::FromBytes(std::string_view(reinterpret_cast<const char *>(data), size));
    CheckLines(lines, size);

    Selection selection = DefaultSelection;
    std::array<bool, LoadSteps.size()> visited{};
    std::size_t steps = 0;
    bool completed = false;
    try {
        ApplySavedSelections(lines, [&](const SettingGroup &group, const std::string &line) {
            // The steps come in their order, each with its group and its line.
            Check(steps < LoadSteps.size());
            const LoadStep &step = LoadSteps[steps];
            Check(group.key == step.key && line == lines.Get(step.lineIndex));
            visited[steps++] = true;
            SelectByLine(selection, group, line);
        });
        completed = true;
    } catch (const EStringListError &e) {
        // A file short of a line: the load stops at the first step it lacks.
        Check(steps < LoadSteps.size() && LoadSteps[steps].lineIndex >= lines.Count());
        Check(e.Message() == "List index out of bounds (" + std::to_string(LoadSteps[steps].lineIndex) + ")");
    }
    Check(completed == (lines.Count() >= 5));
    Check(!completed || steps == LoadSteps.size());

    // Each group holds one of its own choices: the line of its step when that
    // names one, its default otherwise.
    for (std::size_t i = 0; i < LoadSteps.size(); ++i) {
        const SettingGroup &group = LoadSteps[i].group;
        const std::string &field = selection.*group.field;
        Check(FindChoiceByLine(group, field) != nullptr);
        const SettingChoice *named = visited[i] ? FindChoiceByLine(group, lines.Get(LoadSteps[i].lineIndex)) : nullptr;
        Check(field == (named != nullptr ? named->lineText : group.DefaultChoice().lineText));
    }
    return 0;
}
