#include "events.h"

#include <emscripten/emscripten.h>

#include <cstddef>
#include <utility>
#include <vector>

namespace {

struct Registered
{
    std::function<void()> handler;
    DuringModal modal;
};

std::vector<Registered> &Events()
{
    static std::vector<Registered> events;
    return events;
}

} // namespace

// The next event's number, once there is one.
// clang-format off
EM_ASYNC_JS(int, WebNextEvent, (), { return await Module.vantrelNextEvent(); });
// clang-format on

int RegisterEvent(std::function<void()> handler, DuringModal modal)
{
    Events().push_back({std::move(handler), modal});
    return static_cast<int>(Events().size() - 1);
}

void WaitAndDispatch()
{
    const auto event = static_cast<std::size_t>(WebNextEvent());
    // Copied: a handler may register events of its own.
    if (event < Events().size() && Events()[event].handler) {
        const std::function<void()> handler = Events()[event].handler;
        handler();
    }
}

void WaitModalFor(int awaited)
{
    for (;;) {
        const int event = WebNextEvent();
        if (event == awaited)
            return;
        const auto index = static_cast<std::size_t>(event);
        if (index < Events().size() && Events()[index].modal == DuringModal::Handled && Events()[index].handler) {
            const std::function<void()> handler = Events()[index].handler;
            handler();
        }
    }
}
