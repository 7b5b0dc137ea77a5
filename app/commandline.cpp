#include "commandline.h"

#include "errors.h"
#include "errortext.h"
#include "filestore.h"
#include "folder.h"
#include "localdatetime.h"
#include "savedselections.h"
#include "settingstable.h"
#include "translation.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#if !defined(_WIN32) && !defined(__EMSCRIPTEN__) && !defined(__APPLE__)
#include <xcb/xcb.h>
#endif

#ifndef VANTREL_VERSION
#error "VANTREL_VERSION, the project's version, is set by app/CMakeLists.txt"
#endif

namespace {

constexpr std::string_view ProgramName = "vantrel-setup";

// The help's texts, each translated whole; the option names, the values
// and the commands in them stay as they are.
// TRANSLATORS: the command line's help, up to its table of settings. Keep the option names (--write...), the commands
// and the file names as they are; the table's lines follow the last line.
constexpr std::string_view HelpText = N_(R"(Usage: vantrel-setup
  or:  vantrel-setup --write [--default] [SETTING VALUE]... [FOLDER]...
  or:  vantrel-setup --show [FOLDER]...
Choose the recording settings of the Vantrel video camera.

Without options, opens the window in the working folder, which should be the
root folder of the camera's memory card.

  --write        write usercfg.txt and "Save Config.txt" into each FOLDER
                 (default: the working folder, if it holds DCIM or is a
                 removable drive's root), one after another. Each card
                 keeps the choices of its own "Save Config.txt" but for the
                 settings named; the date and time are the moment it is
                 written. One line per folder written: the folder and its
                 five choices
  --default      with --write: start from the default choices instead
  --show         print each FOLDER's saved choices, one line each, without
                 writing anything
  --help         display this help and exit
  --version      output version information and exit

Settings, one option per setting, each value as the window shows it (case
and leading blanks do not matter):
)");

// The examples name cards as the system does: drive letters on Windows.
#ifdef _WIN32
constexpr std::string_view TwoCards = R"(E:\ F:\)";
constexpr std::string_view CardWithABlank = R"("E:\My cards\CARD 2")";
#else
constexpr std::string_view TwoCards = "/media/$USER/CARD1 /media/$USER/CARD2";
constexpr std::string_view CardWithABlank = R"("/media/$USER/MY CARD")";
#endif

// TRANSLATORS: the end of the command line's help, after its table of settings; {card} is a folder with a blank in
// quotes, {cards} two card folders, as the system names them.
constexpr std::string_view HelpEnd = N_(R"(
A value or FOLDER with a blank in it goes in quotes, as in
  --video-quality "Super Fine" or {card}.

Exit status:
 0  every folder was written (or shown)
 1  a folder was not written (or not read); the others still were
 2  a usage error: an unknown option or value

Example: vantrel-setup --write --video-size 720p@60 {cards}
)");

constexpr std::string_view VersionLines = R"(
Copyright (c) 2026 The vantrel-setup maintainers
License: MIT <https://opensource.org/licenses/MIT>.
This is free software: you are free to change and redistribute it.
There is NO WARRANTY, to the extent permitted by law.
)";

void Print(std::FILE *stream, std::string_view text)
{
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fflush(stream);
}

void Say(std::string_view text)
{
    Print(stdout, std::string(text) + '\n');
}

void Complain(std::string_view text)
{
    Print(stderr, std::string(text) + '\n');
}

// A caption as the command line shows and takes it: without the window's
// leading blanks (" Disable").
std::string_view Bare(std::string_view caption)
{
    return caption.substr(std::min(caption.find_first_not_of(' '), caption.size()));
}

bool SameLetters(std::string_view a, std::string_view b)
{
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

// A group's option: "--" and its key in lower case, a "-" before each
// capital after the first ("VideoSize" gives "--video-size").
std::string OptionOf(const SettingGroup &group)
{
    std::string option = "--";
    for (std::size_t i = 0; i < group.key.size(); ++i) {
        const char c = group.key[i];
        if (c >= 'A' && c <= 'Z') {
            if (i > 0)
                option += '-';
            option += static_cast<char>(c - 'A' + 'a');
        } else {
            option += c;
        }
    }
    return option;
}

std::string ValuesOf(const SettingGroup &group)
{
    std::string values;
    for (const SettingChoice &choice : group.choices)
        values += std::string(values.empty() ? "" : ", ") + std::string(Bare(choice.caption));
    return values;
}

// The five choices of a selection in the window's words, in group order.
std::string CaptionsOf(const Selection &selection)
{
    std::string captions;
    for (const SettingGroup &group : SettingGroups) {
        const SettingChoice *choice = FindChoiceByLine(group, selection.*group.field);
        captions += std::string(captions.empty() ? "" : ", ") + std::string(choice ? Bare(choice->caption) : "");
    }
    return captions;
}

struct UsageError
{
    std::string message;
};

enum class Command : std::uint8_t { Window, Write, Show, Help, Version };

struct Request
{
    Command command = Command::Window;
    bool defaults = false;
    std::array<const SettingChoice *, SettingGroups.size()> choices{}; // by group, nullptr: unchanged
    std::vector<std::string> folders;
};

// For a value that is the first word of one with a blank ("Super" of
// "Super Fine", the shell having split it), that value, to be quoted.
std::string_view ValueToQuote(const SettingGroup &group, std::string_view value)
{
    for (const SettingChoice &choice : group.choices) {
        const std::string_view caption = Bare(choice.caption);
        const std::size_t blank = caption.find(' ');
        if (blank != std::string_view::npos && SameLetters(caption.substr(0, blank), Bare(value)))
            return caption;
    }
    return {};
}

// The usage errors: each in a language's words, the option names and
// values in them as they are.
[[nodiscard]] UsageError Usage(std::string_view text, std::initializer_list<Placeholder> values)
{
    return UsageError{Format(Tr(text), values)};
}

std::string OptionList()
{
    std::string list = "--write, --show, --default";
    for (const SettingGroup &group : SettingGroups)
        list += ", " + OptionOf(group);
    return list + ", --help, --version";
}

Request Parse(const std::vector<std::string> &args)
{
    Request request;
    // --help and --version answer whatever else is given, as GNU programs do.
    for (const std::string &arg : args) {
        if (arg == "--")
            break;
        if (arg == "--help")
            return Request{.command = Command::Help, .folders = {}};
    }
    for (const std::string &arg : args) {
        if (arg == "--")
            break;
        if (arg == "--version")
            return Request{.command = Command::Version, .folders = {}};
    }

    bool settingGiven = false;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string &arg = args[i];
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            request.folders.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        const std::size_t equals = arg.find('=');
        std::string option = arg.substr(0, equals);
        if (option == "--write" || option == "--show" || option == "--default") {
            if (equals != std::string::npos)
                // TRANSLATORS: the command line's usage errors, after "vantrel-setup: ". {option} is an option
                // (--video-size), {value} a value given, {values} the values an option takes, {options} the options:
                // keep them, and the option names in the texts, as they are.
                throw Usage(N_("{option} takes no value"), {{"option", option}});
            if (option == "--default") {
                request.defaults = true;
                continue;
            }
            const Command command = option == "--write" ? Command::Write : Command::Show;
            if (request.command != Command::Window && request.command != command)
                throw Usage(N_("--write and --show cannot be given together"), {});
            request.command = command;
            continue;
        }
        const auto *const group = std::find_if(SettingGroups.begin(), SettingGroups.end(),
                                               [&option](const SettingGroup &g) { return OptionOf(g) == option; });
        if (group == SettingGroups.end())
            throw Usage(N_("unknown option '{option}'; the options are {options}"),
                        {{"option", arg}, {"options", OptionList()}});
        std::string value;
        if (equals != std::string::npos) {
            value = arg.substr(equals + 1);
        } else if (i + 1 < args.size()) {
            value = args[++i];
        } else {
            throw Usage(N_("{option} needs a value: {values}"), {{"option", option}, {"values", ValuesOf(*group)}});
        }
        const auto index = static_cast<std::size_t>(group - SettingGroups.begin());
        if (request.choices[index] != nullptr)
            throw Usage(N_("{option} is given twice"), {{"option", option}});
        const auto choice =
            std::find_if(group->choices.begin(), group->choices.end(),
                         [&value](const SettingChoice &c) { return SameLetters(Bare(c.caption), Bare(value)); });
        if (choice == group->choices.end()) {
            const std::string values = ValuesOf(*group);
            const std::string_view quoted = ValueToQuote(*group, value);
            if (quoted.empty())
                throw Usage(N_("unknown value '{value}' for {option}; the values are {values}"),
                            {{"value", value}, {"option", option}, {"values", values}});
            // TRANSLATORS: {quoted} is a value of two words ("Super Fine") whose first word alone was given.
            throw Usage(N_("unknown value '{value}' for {option}; the values are {values}; put \"{quoted}\" in quotes"),
                        {{"value", value}, {"option", option}, {"values", values}, {"quoted", quoted}});
        }
        request.choices[index] = &*choice;
        settingGiven = true;
    }
    if ((settingGiven || request.defaults) && request.command != Command::Write)
        throw Usage(request.defaults ? N_("--default needs --write") : N_("a setting option needs --write"), {});
    if (request.command == Command::Window && !request.folders.empty())
        throw Usage(N_("'{folder}' is given without --write or --show"), {{"folder", request.folders.front()}});
    if (request.folders.empty()) {
        // Written only where it is the card: a shell standing elsewhere
        // would get the files instead of the camera. Named, "." is taken.
        if (request.command == Command::Write) {
            const Folder working(".");
            if (!LooksLikeCard(working))
                throw Usage(N_("the working folder {folder} does not look like the camera's card (no DCIM folder, "
                               "not a removable drive); name the card's folder, or \".\" to write here anyway"),
                            {{"folder", working.Path()}});
        }
        request.folders.emplace_back(".");
    }
    return request;
}

// The choices the window would start with in folder: the defaults, then
// what "Save Config.txt" names, read by the window's own loader. A damaged
// file is named as the window names it, and what was read before the damage
// stays, as in the window. False when it was.
bool LoadSaved(const Folder &folder, Selection &selection)
{
    try {
        const std::optional<StringList> lines = ReadSavedSelectionsFile(folder);
        if (lines)
            ApplySavedSelections(*lines, [&selection](const SettingGroup &group, const std::string &line) {
                SelectByLine(selection, group, line);
            });
        return true;
    } catch (const Exception &e) {
        Complain(folder.Path() + ": " + ErrorBoxText(e.Message()));
        return false;
    }
}

// Writes both files into folder as the window's command does.
bool Write(const Folder &folder, const Request &request)
{
    // The window's start-up in this folder: a write a pulled card cut short
    // is completed, then the saved choices are loaded.
    CompleteInterruptedWrites(folder);
    Selection selection = DefaultSelection;
    (void)LoadSaved(folder, selection);
    if (request.defaults)
        selection = DefaultSelection;
    for (std::size_t i = 0; i < SettingGroups.size(); ++i)
        if (const SettingChoice *choice = request.choices[i])
            selection.*SettingGroups[i].field = choice->lineText;
    try {
        WriteConfigurationFiles(folder, selection, Clock::Now());
    } catch (const Exception &e) {
        Complain(folder.Path() + ": " + ErrorBoxText(e.Message()));
        return false;
    }
    Say(folder.Path() + ": " + CaptionsOf(selection));
    return true;
}

// Shows the choices of folder, writing nothing (a write a pulled card cut
// short stays so until the window or --write completes it).
bool Show(const Folder &folder)
{
    Selection selection = DefaultSelection;
    const bool loaded = LoadSaved(folder, selection);
    Say(folder.Path() + ": " + CaptionsOf(selection));
    return loaded;
}

int RunRequest(const Request &request)
{
    bool allDone = true;
    // Each folder named relative to the working folder, which stays as it is.
    for (const std::string &name : request.folders) {
        const Folder folder(name);
        if (!folder.IsOpen()) {
            // TRANSLATORS: {folder} a folder named on the command line, {reason} the system's words.
            Complain(folder.Path() + ": " +
                     ErrorBoxText(Format(Tr("Cannot open folder {folder}: {reason}"),
                                         {{"folder", name}, {"reason", folder.Reason()}})));
            allDone = false;
            continue;
        }
        bool done = false;
        try {
            done = request.command == Command::Write ? Write(folder, request) : Show(folder);
        } catch (const std::exception &e) {
            Complain(folder.Path() + ": " + ErrorBoxText(e.what()));
        }
        allDone = allDone && done;
    }
    return allDone ? 0 : 1;
}

} // namespace

std::optional<int> RunCommandLine(const std::vector<std::string> &args, DisplayState display)
{
    Request request;
    try {
        request = Parse(args);
    } catch (const UsageError &e) {
        Complain(std::string(ProgramName) + ": " + e.message);
        Complain(TryHelp("vantrel-setup --help"));
        return 2;
    }
    switch (request.command) {
    case Command::Help: {
        std::string text(Tr(HelpText));
        for (const SettingGroup &group : SettingGroups) {
            std::string option = "  " + OptionOf(group) + ' ';
            option.resize(std::max<std::size_t>(option.size(), 20), ' ');
            // TRANSLATORS: a line of the help's table of settings: {values} the values of a setting, {default} the one
            // it starts with.
            text += option +
                    Format(Tr("{values} (default {default})"),
                           {{"values", ValuesOf(group)}, {"default", Bare(group.DefaultChoice().caption)}}) +
                    '\n';
        }
        Print(stdout, text + Format(Tr(HelpEnd), {{"card", CardWithABlank}, {"cards", TwoCards}}));
        return 0;
    }
    case Command::Version:
        Print(stdout, VersionText(ProgramName));
        return 0;
    case Command::Window:
        if (display == DisplayState::Usable)
            return std::nullopt;
        Complain(std::string(ProgramName) + ": " + NoDisplayMessage(display, NoDisplayFor::Window));
        return 1;
    case Command::Write:
    case Command::Show:
        break;
    }
    UseWordsOf(FrontEnd::CommandLine);
    return RunRequest(request);
}

std::string VersionText(std::string_view program)
{
    return std::string(program) + " " VANTREL_VERSION + std::string(VersionLines);
}

std::string TryHelp(std::string_view command)
{
    // TRANSLATORS: after a usage error; {command} is the command that shows the help.
    return Format(Tr("Try '{command}' for more information."), {{"command", command}});
}

std::string NoDisplayMessage(DisplayState display, NoDisplayFor what)
{
    const bool window = what == NoDisplayFor::Window;
    if (display == DisplayState::Unreachable) {
        const char *name = std::getenv("DISPLAY");
        // TRANSLATORS: {display} is the X display's name (":0"); DISPLAY is the variable's name: keep it.
        return Format(window ? Tr("the window cannot reach the display '{display}' that DISPLAY names; "
                                  "vantrel-setup --write writes a card without one (see vantrel-setup --help)")
                             : Tr("the folder dialog cannot reach the display '{display}' that DISPLAY names; "
                                  "vantrel-setup --write writes a card without one (see vantrel-setup --help)"),
                      {{"display", name != nullptr ? name : ""}});
    }
    return std::string(window ? Tr("the window needs a display; vantrel-setup --write writes a card without one "
                                   "(see vantrel-setup --help)")
                              : Tr("the folder dialog needs a display; vantrel-setup --write writes a card "
                                   "without one (see vantrel-setup --help)"));
}

DisplayState FindDisplay()
{
#if defined(_WIN32) || defined(__EMSCRIPTEN__) || defined(__APPLE__)
    return DisplayState::Usable;
#else
    const auto variable = [](const char *name) {
        const char *value = std::getenv(name);
        return std::string_view(value != nullptr ? value : "");
    };
    // A platform of its own (offscreen, vnc...) needs no display; Wayland
    // and X still need theirs.
    const std::string_view platform = variable("QT_QPA_PLATFORM");
    const bool x = !variable("DISPLAY").empty();
    const bool wayland = !variable("WAYLAND_DISPLAY").empty();
    if (platform.starts_with("wayland"))
        return wayland ? DisplayState::Usable : DisplayState::Missing;
    if (!platform.empty() && !platform.starts_with("xcb"))
        return DisplayState::Usable;
    if (!platform.empty() || !wayland) {
        // X it is: try it, as Qt would (a stale DISPLAY over SSH names one
        // that is gone). One connection, given up at once.
        if (!x)
            return DisplayState::Missing;
        xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
        const bool answers = xcb_connection_has_error(connection) == 0;
        xcb_disconnect(connection);
        return answers ? DisplayState::Usable : DisplayState::Unreachable;
    }
    return DisplayState::Usable; // Wayland's, or X through it: Qt chooses
#endif
}
