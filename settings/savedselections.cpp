/*
 * Reads the saved lines and replays them through a callback, one group at a time in LoadSteps
 * order.
 */
#include "savedselections.h"

#include "fileservices.h"
#include "filestore.h"

std::optional<StringList> ReadSavedSelectionsFile(const Folder &folder)
{
    if (!FileExists(folder, SavedSelectionsFileName))
        return std::nullopt;
    return StringList::LoadFromFile(folder, SavedSelectionsFileName, SavedFileLimits);
}

void ApplySavedSelections(const StringList &lines, const SelectByLineFunction &selectByLine)
{
    for (const LoadStep &step : LoadSteps)
        selectByLine(step.group, lines.Get(step.lineIndex));
}

void SelectByLine(Selection &selection, const SettingGroup &group, std::string_view line)
{
    if (const SettingChoice *choice = FindChoiceByLine(group, line))
        selection.*group.field = choice->lineText;
}
