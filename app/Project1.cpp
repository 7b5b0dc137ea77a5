// The program entry: builds the one window, runs it, and shows whatever
// escapes in the error box.

#include "Unit1.h"
#include "commandline.h"
#include "errorbox.h"
#include "tapplication.h"
#include "translation.h"
#include "ui.h"

#include <memory>
#include <string>
#include <vector>

static_assert(Ui::Application<TApplication, TForm1>, "the platform's application does what ui.h asks of one");

namespace {

// Runs the window; errors are shown in the box, and the exit status is
// always 0. True when it closed with both files written; the window is gone
// by then.
bool Run(TApplication &Application)
{
    std::unique_ptr<TForm1> form;
    bool written = false;
    RunGuarded([&] {
        Application.Initialize();
        form = std::make_unique<TForm1>();
        Application.Run(*form);
        written = form->Written();
        form.reset();
    });
    return written;
}

} // namespace

#ifdef _WIN32
#include "cardfolder.h"
#include "notice.h"

#include <windows.h>

#include "widetext.h"

#include <cstdio>
#include <cstdlib>

int WINAPI wWinMain(HINSTANCE /*instance*/, HINSTANCE /*previous*/, PWSTR /*commandLine*/, int /*show*/)
{
    UseUserLanguage();
    // With arguments, the command line (as vantrel-setup.com, which cmd
    // prefers, runs it); its output goes to the console this program was
    // started from, if it has none of its own.
    if (__argc > 1) {
        if (GetStdHandle(STD_OUTPUT_HANDLE) == nullptr && AttachConsole(ATTACH_PARENT_PROCESS)) {
            (void)std::freopen("CONOUT$", "w", stdout);
            (void)std::freopen("CONOUT$", "w", stderr);
        }
        std::vector<std::string> args;
        for (int i = 1; i < __argc; ++i)
            args.push_back(Utf8(__wargv[i]));
        return RunCommandLine(args, DisplayState::Usable).value_or(0);
    }
    TApplication Application;
    // Started elsewhere than on the card, the user chooses its folder first;
    // cancelled, the program ends having written nothing.
    bool inCardFolder = false;
    RunGuarded([&] { inCardFolder = EnterCardFolder(); });
    if (inCardFolder && Run(Application))
        ShowWrittenNotice();
    return 0;
}
#elif defined(__EMSCRIPTEN__)
#include "cardfolder.h"
#include "language.h"

// The page first asks for the card's folder; a browser that cannot write
// into one reads it, or goes on without it, and offers the files as
// downloads.
int main()
{
    UseUserLanguage();
    ShowPageLanguage();
    TApplication Application;
    RunGuarded([] { EnterCardFolder(); });
    // The page's closing screen says where the files went.
    Run(Application);
    return 0;
}
#else
#include "notice.h"

int main(int argc, char *argv[])
{
    UseUserLanguage();
    // Before Qt is started: the command line needs no display, and without
    // one, or with one that does not answer, Qt would abort.
    if (const std::optional<int> status =
            RunCommandLine(std::vector<std::string>(argv + 1, argv + argc), FindDisplay()))
        return *status;
    TApplication Application(argc, argv);
    if (Run(Application))
        ShowWrittenNotice();
    return 0;
}
#endif
