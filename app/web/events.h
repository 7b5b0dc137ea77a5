#pragma once

#include <functional>

// The page's message queue: the browser posts events by number (page.js,
// Module.vantrelPost) and the program takes them one at a time, each handler
// to its end, as a desktop's message loop does.

// Whether an event is handled while a modal box is open: a timer's tick is
// (the clock goes on behind the box); a click that was queued before the
// box opened is dropped, since the window takes no input until it is closed.
enum class DuringModal { Dropped, Handled };

// A number for handler, which the queue runs when that number is posted.
[[nodiscard]] int RegisterEvent(std::function<void()> handler, DuringModal modal = DuringModal::Dropped);

// Waits (the program suspended, the browser running) for the next event and
// runs its handler.
void WaitAndDispatch();

// Waits until awaited is posted, handling meanwhile only what a modal box
// lets through.
void WaitModalFor(int awaited);
