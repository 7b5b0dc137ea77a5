// The launcher of `make bench`: starts one program on the X display and
// measures it from outside, to the tenth of a millisecond.
//
//   bench-probe [--enter | --close | --kill] [--settle MS] [--idle SECONDS] -- PROGRAM [ARG...]
//
// It watches the root window's children (SubstructureNotify) from before the
// fork: each top-level window gets a DAMAGE record as it is created, so the
// first MapNotify of the program's window (by _NET_WM_PID) gives the time
// from exec to the window mapped, and the first damage to that window the
// time to its first paint; xdotool's --sync polls, too coarsely for this.
// Then it waits MS (default 500), optionally watches the CPU time for
// SECONDS (utime+stime in clock ticks, and schedstat in nanoseconds), and
// ends the program: --enter focuses the window and presses Return through
// XTEST, as xdotool does, and times the exit; --close (the default) asks the
// window to close as a window manager would; --kill ends it by SIGKILL (for
// a first window that is not the last, such as an error box before the
// main window), its exit status unchecked. The peak resident size comes
// from wait4 once the program has ended. It prints "key value" lines and
// exits 1 on anything unexpected, after ending the program by its id.

#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

namespace {

constexpr int mapTimeoutMs = 20000;
constexpr int paintTimeoutMs = 5000;
constexpr int exitTimeoutMs = 10000;
constexpr int focusTimeoutMs = 2000;
constexpr xcb_keysym_t returnKeysym = 0xff0d;

pid_t child = -1;
int childFd = -1; // pidfd: readable once the child has ended

double NowMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

[[noreturn]] void Fail(const std::string &message)
{
    std::fprintf(stderr, "bench-probe: %s\n", message.c_str());
    if (child > 0) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
    std::exit(1);
}

void SleepMs(int ms)
{
    timespec pause{ms / 1000, static_cast<long>(ms % 1000) * 1000000L};
    while (nanosleep(&pause, &pause) == -1 && errno == EINTR) {
    }
}

// Waits until the child ends or timeoutMs passes; false on the timeout.
bool WaitChildEnd(int timeoutMs)
{
    pollfd entry{childFd, POLLIN, 0};
    int ready;
    while ((ready = poll(&entry, 1, timeoutMs)) == -1 && errno == EINTR) {
    }
    return ready > 0;
}

long peakKb = 0; // the ended child's peak resident size

int ReapChild()
{
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child)
        Fail("wait4 failed");
    child = -1;
    peakKb = usage.ru_maxrss;
    return status;
}

void Launch(char **argv, int xFd)
{
    const pid_t parent = getpid();
    child = fork();
    if (child == -1)
        Fail("fork failed");
    if (child == 0) {
        close(xFd);
        // Ends with this probe, whatever ends the probe.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent)
            _exit(127);
        execvp(argv[0], argv);
        std::fprintf(stderr, "bench-probe: cannot run %s: %s\n", argv[0], std::strerror(errno));
        _exit(127);
    }
    childFd = static_cast<int>(syscall(SYS_pidfd_open, child, 0));
    if (childFd == -1)
        Fail("pidfd_open failed");
}

xcb_atom_t Atom(xcb_connection_t *connection, const char *name)
{
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection,
                              xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr),
        &std::free);
    if (!reply)
        Fail(std::string("no atom ") + name);
    return reply->atom;
}

// The _NET_WM_PID of a window: other programs may map windows on the same
// display meanwhile.
pid_t OwnerPid(xcb_connection_t *connection, xcb_window_t window)
{
    static const xcb_atom_t netWmPid = Atom(connection, "_NET_WM_PID");
    const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(connection, xcb_get_property(connection, 0, window, netWmPid, XCB_ATOM_CARDINAL, 0, 1),
                               nullptr),
        &std::free);
    if (!reply || xcb_get_property_value_length(reply.get()) != 4)
        return -1;
    return static_cast<pid_t>(*static_cast<const uint32_t *>(xcb_get_property_value(reply.get())));
}

// What the probe sees on the display: each top-level window as it is made
// gets a damage record, so that its first paint is seen however soon it
// comes; the program's window is the first one it maps.
struct Display
{
    xcb_connection_t *connection;
    xcb_window_t root;
    uint8_t damageEvent; // the DAMAGE extension's first event code
    xcb_window_t window = XCB_NONE;
    double mappedMs = 0;
    std::map<xcb_window_t, double> firstDamageMs;
};

void Handle(Display &display, xcb_generic_event_t *event)
{
    const uint8_t type = event->response_type & 0x7f;
    const double atMs = NowMs();
    if (type == XCB_CREATE_NOTIFY) {
        const auto *create = reinterpret_cast<xcb_create_notify_event_t *>(event);
        if (create->parent == display.root) {
            xcb_damage_create(display.connection, xcb_generate_id(display.connection), create->window,
                              XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
            xcb_flush(display.connection); // at the server before the window can be drawn in
        }
    } else if (type == XCB_MAP_NOTIFY) {
        const auto *map = reinterpret_cast<xcb_map_notify_event_t *>(event);
        if (display.window == XCB_NONE && map->event == display.root && !map->override_redirect &&
            OwnerPid(display.connection, map->window) == child) {
            display.window = map->window;
            display.mappedMs = atMs;
        }
    } else if (type == display.damageEvent + XCB_DAMAGE_NOTIFY) {
        const auto *damage = reinterpret_cast<xcb_damage_notify_event_t *>(event);
        display.firstDamageMs.try_emplace(damage->drawable, atMs);
    }
}

// Handles events until done() holds; after timeoutMs fails, or with
// mayMiss returns false. Fails when the program ends first.
template <typename Done>
bool PumpUntil(Display &display, Done done, int timeoutMs, const char *what, bool mayMiss = false)
{
    const double deadline = NowMs() + timeoutMs;
    for (;;) {
        while (xcb_generic_event_t *event = xcb_poll_for_event(display.connection)) {
            Handle(display, event);
            std::free(event);
        }
        if (done())
            return true;
        if (xcb_connection_has_error(display.connection))
            Fail("lost the X connection");
        const int left = static_cast<int>(deadline - NowMs());
        if (left <= 0 && mayMiss)
            return false;
        if (left <= 0)
            Fail(std::string("no ") + what);
        xcb_flush(display.connection);
        pollfd entries[2] = {{xcb_get_file_descriptor(display.connection), POLLIN, 0}, {childFd, POLLIN, 0}};
        if (poll(entries, 2, left) > 0 && (entries[1].revents & POLLIN) != 0)
            Fail(std::string("the program ended before its ") + what + " (status " + std::to_string(ReapChild()) + ")");
    }
}

std::string ProcFile(const char *name)
{
    std::ifstream in("/proc/" + std::to_string(child) + "/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// utime + stime of the whole process, in clock ticks.
long long CpuTicks()
{
    const std::string stat = ProcFile("stat");
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos)
        Fail("unreadable /proc/PID/stat");
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    long long utime = 0;
    long long stime = 0;
    for (int index = 0; fields >> field; ++index) { // index 0 is field 3, the state
        if (index == 11)
            utime = std::stoll(field);
        if (index == 12) {
            stime = std::stoll(field);
            break;
        }
    }
    return utime + stime;
}

// Time on a CPU of all the process's threads, in nanoseconds: precise where
// utime and stime count whole clock ticks.
long long CpuNs()
{
    long long total = 0;
    std::error_code error;
    for (const auto &task : std::filesystem::directory_iterator("/proc/" + std::to_string(child) + "/task", error)) {
        std::ifstream in(task.path() / "schedstat");
        long long onCpu = 0;
        if (in >> onCpu)
            total += onCpu;
    }
    if (error)
        Fail("cannot list the program's threads: " + error.message());
    return total;
}

// Readies the DAMAGE extension; returns the code of its first event.
uint8_t DamageEventBase(xcb_connection_t *connection)
{
    const xcb_query_extension_reply_t *extension = xcb_get_extension_data(connection, &xcb_damage_id);
    if (!extension || !extension->present)
        Fail("the X server has no DAMAGE extension");
    std::free(xcb_damage_query_version_reply(
        connection, xcb_damage_query_version(connection, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION), nullptr));
    return extension->first_event;
}

xcb_keycode_t KeycodeOf(xcb_connection_t *connection, xcb_keysym_t keysym)
{
    const xcb_setup_t *setup = xcb_get_setup(connection);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    const std::unique_ptr<xcb_get_keyboard_mapping_reply_t, decltype(&std::free)> mapping(
        xcb_get_keyboard_mapping_reply(
            connection, xcb_get_keyboard_mapping(connection, setup->min_keycode, static_cast<uint8_t>(count)), nullptr),
        &std::free);
    if (!mapping)
        Fail("no keyboard mapping");
    const xcb_keysym_t *keysyms = xcb_get_keyboard_mapping_keysyms(mapping.get());
    const int perKeycode = mapping->keysyms_per_keycode;
    for (int i = 0; i < count * perKeycode; ++i)
        if (keysyms[i] == keysym)
            return static_cast<xcb_keycode_t>(setup->min_keycode + i / perKeycode);
    Fail("no keycode for Return");
}

// As xdotool windowfocus --sync: set the focus, then wait until it is there.
void Focus(xcb_connection_t *connection, xcb_window_t window)
{
    xcb_set_input_focus(connection, XCB_INPUT_FOCUS_PARENT, window, XCB_CURRENT_TIME);
    const double deadline = NowMs() + focusTimeoutMs;
    for (;;) {
        const std::unique_ptr<xcb_get_input_focus_reply_t, decltype(&std::free)> focus(
            xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr), &std::free);
        if (focus && focus->focus == window)
            return;
        if (NowMs() > deadline)
            Fail("the window did not get the focus");
        SleepMs(1);
    }
}

// What a window manager sends when the user closes the window.
void AskToClose(xcb_connection_t *connection, xcb_window_t window)
{
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = Atom(connection, "WM_PROTOCOLS");
    message.data.data32[0] = Atom(connection, "WM_DELETE_WINDOW");
    message.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&message));
    xcb_flush(connection);
}

bool IsWrittenFile(const char *name)
{
    struct stat info
    {
    };
    return stat(name, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0;
}

void Usage()
{
    std::fprintf(
        stderr, "usage: bench-probe [--enter | --close | --kill] [--settle MS] [--idle SECONDS] -- PROGRAM [ARG...]\n");
    std::exit(2);
}

} // namespace

int main(int argc, char *argv[])
{
    bool enter = false;
    bool kill = false;
    int settleMs = 500;
    int idleSeconds = 0;
    int first = 1;
    for (; first < argc; ++first) {
        const std::string option = argv[first];
        if (option == "--") {
            ++first;
            break;
        }
        if (option == "--enter" || option == "--close" || option == "--kill") {
            enter = option == "--enter";
            kill = option == "--kill";
        } else if (option == "--settle" && first + 1 < argc)
            settleMs = std::atoi(argv[++first]);
        else if (option == "--idle" && first + 1 < argc)
            idleSeconds = std::atoi(argv[++first]);
        else
            Usage();
    }
    if (first >= argc)
        Usage();

    int screenNumber = 0;
    xcb_connection_t *connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection))
        Fail("cannot open the X display");
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&screens);
    const xcb_window_t root = screens.data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    // Checked, so that the server has it before the program starts.
    if (xcb_generic_error_t *error = xcb_request_check(
            connection, xcb_change_window_attributes_checked(connection, root, XCB_CW_EVENT_MASK, &mask))) {
        std::free(error);
        Fail("cannot watch the root window");
    }
    const xcb_keycode_t returnKey = KeycodeOf(connection, returnKeysym);

    Display display{connection, root, DamageEventBase(connection), XCB_NONE, 0, {}};
    const double startMs = NowMs();
    Launch(argv + first, xcb_get_file_descriptor(connection));
    PumpUntil(
        display, [&] { return display.window != XCB_NONE; }, mapTimeoutMs, "window mapped");
    const xcb_window_t window = display.window;
    std::printf("pid %d\nmap_ms %.2f\n", child, display.mappedMs - startMs);
    // Should the program draw before its damage record is made (the probe
    // kept from the processor that long), the first paint is not seen: left
    // out, not guessed.
    if (PumpUntil(
            display, [&] { return display.firstDamageMs.contains(window); }, paintTimeoutMs, "first paint", true))
        std::printf("paint_ms %.2f\n", display.firstDamageMs[window] - startMs);
    else
        std::fprintf(stderr, "bench-probe: the first paint was not seen\n");

    SleepMs(settleMs);
    if (idleSeconds > 0) {
        const long long ticksBefore = CpuTicks();
        const long long nsBefore = CpuNs();
        const double fromMs = NowMs();
        if (WaitChildEnd(idleSeconds * 1000))
            Fail("the program ended while idle (status " + std::to_string(ReapChild()) + ")");
        const long long ticks = CpuTicks() - ticksBefore;
        const long long ns = CpuNs() - nsBefore;
        const double seconds = (NowMs() - fromMs) / 1e3;
        std::printf("idle_s %.2f\nidle_ticks %lld\nidle_cpu_pct %.4f\nidle_ns %lld\nidle_cpu_ns_pct %.4f\n", seconds,
                    ticks, 100.0 * static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK)) / seconds, ns,
                    100.0 * static_cast<double>(ns) / 1e9 / seconds);
    }

    if (kill) {
        ::kill(child, SIGKILL);
        ReapChild();
        std::printf("peak_kb %ld\n", peakKb);
        xcb_disconnect(connection);
        return 0;
    }
    double askedMs = 0;
    if (enter) {
        Focus(connection, window);
        SleepMs(200); // let the window take the activation, as between two xdotool calls
        askedMs = NowMs();
        xcb_test_fake_input(connection, XCB_KEY_PRESS, returnKey, XCB_CURRENT_TIME, root, 0, 0, 0);
        xcb_test_fake_input(connection, XCB_KEY_RELEASE, returnKey, XCB_CURRENT_TIME, root, 0, 0, 0);
        xcb_flush(connection);
    } else {
        askedMs = NowMs();
        AskToClose(connection, window);
    }
    if (!WaitChildEnd(exitTimeoutMs))
        Fail(enter ? "the program did not end after Return" : "the program did not end when asked to close");
    const double endedMs = NowMs();
    const int status = ReapChild();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        Fail("the program ended with status " + std::to_string(status));
    std::printf("peak_kb %ld\n", peakKb);
    if (enter) {
        if (!IsWrittenFile("usercfg.txt") || !IsWrittenFile("Save Config.txt"))
            Fail("the program ended without writing both files");
        std::printf("exit_ms %.2f\n", endedMs - askedMs);
    } else {
        std::printf("close_ms %.2f\n", endedMs - askedMs);
    }
    xcb_disconnect(connection);
    return 0;
}
