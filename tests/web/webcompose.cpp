// What the web page's cases compare the page with, from the C++ program's
// own code: the bytes of either file for a selection and a date and time,
// and the window's design.
//
//   web-compose device YYYY MM DD hh mm ss [LINE...]   usercfg.txt's bytes
//   web-compose saved [LINE...]                        "Save Config.txt"'s bytes
//   web-compose design     one control a line: name, parent, labelled by,
//                          then the caption, tab-separated; then one line
//                          "tab" and the keyboard's order
//
// Each LINE is a line text such as "VideoSize=3"; a group no line names
// keeps its default.

#include "composition.h"
#include "design.h"
#include "savedselections.h"
#include "settingstable.h"

#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>

namespace {

int Usage()
{
    std::fputs("usage: web-compose device Y M D h m s [LINE...] | saved [LINE...] | design\n", stderr);
    return 2;
}

// DefaultSelection with each line's group set to its choice; an unknown
// line is an error, not a default, so that a typo in a case cannot pass.
bool SelectionOf(std::span<char *const> lines, Selection &selection)
{
    selection = DefaultSelection;
    for (const std::string_view line : lines) {
        const SettingGroup *group = GroupByKey(line.substr(0, line.find('=')));
        if (group == nullptr || FindChoiceByLine(*group, line) == nullptr) {
            std::fprintf(stderr, "web-compose: no choice has the line %.*s\n", static_cast<int>(line.size()),
                         line.data());
            return false;
        }
        SelectByLine(selection, *group, line);
    }
    return true;
}

bool Print(const std::string &bytes)
{
    return std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size() && std::fflush(stdout) == 0;
}

void PrintDesign()
{
    for (const Design::Control &control : Design::Form1.controls)
        std::printf("%.*s\t%.*s\t%.*s\t%.*s\n", static_cast<int>(control.name.size()), control.name.data(),
                    static_cast<int>(control.parent.size()), control.parent.data(),
                    static_cast<int>(control.labelledBy.size()), control.labelledBy.data(),
                    static_cast<int>(control.caption.size()), control.caption.data());
    std::printf("tab");
    for (const std::string_view name : Design::Form1.tabOrder)
        std::printf("\t%.*s", static_cast<int>(name.size()), name.data());
    std::printf("\n");
}

} // namespace

int main(int argc, char *argv[])
{
    const std::span<char *const> args(argv, static_cast<std::size_t>(argc));
    if (args.size() < 2)
        return Usage();
    const std::string_view command = args[1];
    Selection selection;
    if (command == "device" && args.size() >= 8) {
        const LocalDateTime dateTime{std::atoi(args[2]), std::atoi(args[3]), std::atoi(args[4]),
                                     std::atoi(args[5]), std::atoi(args[6]), std::atoi(args[7])};
        if (!SelectionOf(args.subspan(8), selection))
            return 2;
        return Print(ComposeDeviceConfiguration(selection, dateTime)) ? 0 : 1;
    }
    if (command == "saved") {
        if (!SelectionOf(args.subspan(2), selection))
            return 2;
        return Print(ComposeSavedSelections(selection)) ? 0 : 1;
    }
    if (command == "design" && args.size() == 2) {
        PrintDesign();
        return 0;
    }
    return Usage();
}
