// The message loop on SDL events. Posted messages wait in a queue of our own;
// each post also pushes an SDL wake-up event so a waiting loop looks at it.
#include "platform/messages.h"

#include "platform/sdl_keys.h"
#include "platform/sdl_video.h"
#include "platform/sdl_window.h"
#include "platform/window.h"

#include <SDL.h>
#include <deque>
#include <map>
#include <mutex>

namespace platform {

namespace {

// One queued item; kind says which fields matter. A window message keeps the window's id rather
// than its pointer, so one for a window destroyed before delivery is dropped when findWindow finds
// nothing.
struct Posted {
    enum class Kind { WindowMessage, Quit, Work } kind;
    unsigned windowId = 0;
    Message message = Message::Close;
    std::uintptr_t wParam = 0;
    std::intptr_t lParam = 0;
    int exitCode = 0;
    std::function<void()> work;
};

// Any thread may post under this lock; only the loop on the main thread takes items.
std::mutex gQueueMutex;
std::deque<Posted> gQueue;

void enqueue(Posted posted)
{
    {
        std::lock_guard lock(gQueueMutex);
        gQueue.push_back(std::move(posted));
    }
    // The wake-up is pushed after the lock is released and carries no data: the loop pairs each
    // wake-up with one item from the queue.
    SDL_Event wake {};
    wake.type = SDL_USEREVENT;
    SDL_PushEvent(&wake);
}

bool takePosted(Posted& posted)
{
    std::lock_guard lock(gQueueMutex);
    if (gQueue.empty())
        return false;
    // Items leave in the order they were posted.
    posted = std::move(gQueue.front());
    gQueue.pop_front();
    return true;
}

std::uintptr_t mouseKeyState(Uint32 buttons)
{
    std::uintptr_t state = 0;
    if (buttons & SDL_BUTTON_LMASK)
        state |= kMouseLeftButton;
    if (buttons & SDL_BUTTON_RMASK)
        state |= kMouseRightButton;
    if (buttons & SDL_BUTTON_MMASK)
        state |= kMouseMiddleButton;
    // Modifier keys come from SDL's keyboard state at translation time, not from the event.
    const SDL_Keymod modifiers = SDL_GetModState();
    if (modifiers & KMOD_SHIFT)
        state |= kMouseShift;
    if (modifiers & KMOD_CTRL)
        state |= kMouseControl;
    return state;
}

std::intptr_t packedClientSize(Window* window)
{
    int width = 0, height = 0;
    getClientSize(window, width, height);
    return packWords(width, height);
}

void translateWindowEvent(const SDL_WindowEvent& event)
{
    Window* window = detail::findWindow(event.windowID);
    if (!window)
        return;
    switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE:
        detail::dispatch(window, Message::Close, 0, 0);
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        // A minimized window reports no size.
        detail::dispatch(window, Message::Size, kSizeMinimized, 0);
        break;
    case SDL_WINDOWEVENT_MAXIMIZED:
        detail::dispatch(window, Message::Size, kSizeMaximized, packedClientSize(window));
        break;
    case SDL_WINDOWEVENT_RESTORED:
    // Both events report kSizeRestored with the current client size.
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        detail::dispatch(window, Message::Size, kSizeRestored, packedClientSize(window));
        break;
    case SDL_WINDOWEVENT_EXPOSED:
        detail::dispatch(window, Message::EraseBackground, 0, 0);
        break;
    default:
        break;
    }
}

void translateKey(const SDL_KeyboardEvent& event)
{
    // Keys with no virtual code are dropped before the shared key state is touched.
    const int key = detail::virtualKeyFromSdl(event.keysym.sym);
    if (key == 0)
        return;
    const bool down = event.type == SDL_KEYDOWN;
    // Key-up only updates the shared state; only key-down reaches a window, and only when SDL
    // names a window that findWindow knows.
    detail::noteKeyState(key, down);
    Window* window = detail::findWindow(event.windowID);
    // lParam is 1 for a first press and has bit 30 set for an auto-repeat: holding 'A' gives 1,
    // then 0x40000000 for each repeat.
    if (down && window)
        detail::dispatch(window, Message::KeyDown, static_cast<std::uintptr_t>(key), event.repeat ? (1 << 30) : 1);
}

// A mouse position in the window's client area, below its menu bar.
std::intptr_t clientPosition(const Window* window, int x, int y) { return packWords(x, y - detail::menuBarHeight(window->menuBar.get())); }

void translateMouse(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_MOUSEMOTION:
        // Motion takes its button state from the event itself.
        if (Window* window = detail::findWindow(event.motion.windowID))
            detail::dispatch(
                window, Message::MouseMove, mouseKeyState(event.motion.state), clientPosition(window, event.motion.x, event.motion.y));
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        Window* window = detail::findWindow(event.button.windowID);
        const bool down = event.type == SDL_MOUSEBUTTONDOWN;
        Message message;
        // Middle and extra buttons produce no message: the else's break leaves the switch.
        if (event.button.button == SDL_BUTTON_LEFT)
            message = down ? Message::LeftButtonDown : Message::LeftButtonUp;
        else if (event.button.button == SDL_BUTTON_RIGHT)
            message = down ? Message::RightButtonDown : Message::RightButtonUp;
        else
            break;
        if (window)
            detail::dispatch(window, message, mouseKeyState(SDL_GetMouseState(nullptr, nullptr)),
                clientPosition(window, event.button.x, event.button.y));
        break;
    }
    case SDL_MOUSEWHEEL: {
        Window* window = detail::findWindow(event.wheel.windowID);
        int notches = event.wheel.y;
        // SDL reports a flipped setting through direction, so negating gives the same sign either
        // way; one notch toward the user is -1 before scaling by kWheelDelta.
        if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
            notches = -notches;
        if (window && notches != 0) {
            int x = 0, y = 0;
            // Position and buttons come from SDL's mouse state at translation time.
            const std::uintptr_t state = mouseKeyState(SDL_GetMouseState(&x, &y));
            // Casting to 32 bits first keeps a negative wheel delta from setting any of wParam's
            // bits above the low 32.
            const auto wParam
                = static_cast<std::uintptr_t>(static_cast<std::uint32_t>(packWords(static_cast<int>(state), notches * kWheelDelta)));
            detail::dispatch(window, Message::MouseWheel, wParam, clientPosition(window, x, y));
        }
        break;
    }
    default:
        break;
    }
}

// The window an input or window event is for; 0 for other events.
unsigned eventWindowId(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_WINDOWEVENT:
        return event.window.windowID;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        return event.key.windowID;
    case SDL_TEXTINPUT:
        return event.text.windowID;
    case SDL_MOUSEMOTION:
        return event.motion.windowID;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        return event.button.windowID;
    case SDL_MOUSEWHEEL:
        return event.wheel.windowID;
    default:
        return 0;
    }
}

// Window events other than close are not input, so a disabled window still resizes and redraws but
// ignores close requests, keys and the mouse.
bool isInputEvent(const SDL_Event& event) { return event.type != SDL_WINDOWEVENT || event.window.event == SDL_WINDOWEVENT_CLOSE; }

void translate(const SDL_Event& event)
{
    // With a known window, a disabled one drops input first; an enabled one with rawEvents gets
    // the whole SDL event and none of the translation below.
    if (Window* window = detail::findWindow(eventWindowId(event))) {
        // A disabled window (the owner of a modal dialog) takes no input.
        if (!window->enabled && isInputEvent(event))
            return;
        if (window->rawEvents) {
            window->rawEvents(window, event);
            return;
        }
    }
    switch (event.type) {
    case SDL_WINDOWEVENT:
        translateWindowEvent(event.window);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        translateKey(event.key);
        break;
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL:
        translateMouse(event);
        break;
    default: // the application-wide quit event is ignored: each window closes on its own
        break;
    }
}

} // namespace

std::intptr_t defaultWindowProc(Window* window, Message message, std::uintptr_t, std::intptr_t)
{
    // Only Close has a default: it destroys the window if it is still alive; every message returns
    // 0.
    if (message == Message::Close && detail::isLiveWindow(window))
        destroyWindow(window);
    return 0;
}

void postMessage(Window* window, Message message, std::uintptr_t wParam, std::intptr_t lParam)
{
    // A null window posts nothing.
    if (!window)
        return;
    Posted posted {Posted::Kind::WindowMessage};
    posted.windowId = window->id;
    posted.message = message;
    posted.wParam = wParam;
    posted.lParam = lParam;
    enqueue(std::move(posted));
}

void postQuitMessage(int exitCode)
{
    Posted posted {Posted::Kind::Quit};
    posted.exitCode = exitCode;
    enqueue(std::move(posted));
}

void runOnMainThread(std::function<void()> work)
{
    // On the main thread the work runs now, before this returns; from any other thread it is
    // queued and runs in the loop later, without waiting.
    if (detail::isMainThread()) {
        work();
        return;
    }
    Posted posted {Posted::Kind::Work};
    posted.work = std::move(work);
    enqueue(std::move(posted));
}

namespace {

// One hook per owner key; the map runs them in key order.
std::map<const void*, std::function<bool()>> gLoopHooks; // main thread only

bool runLoopHooks()
{
    bool busy = false;
    // A hook may add or remove hooks: walk a copy.
    const auto hooks = gLoopHooks;
    // A hook removed during the walk still runs this round, since the copy holds it.
    for (const auto& [owner, hook] : hooks)
        busy = hook() || busy;
    return busy;
}

// Dispatches until done() holds (true) or the quit message arrives (false,
// with its exit code).
bool pump(const std::function<bool()>& done, int& exitCode)
{
    for (;;) {
        // done is checked before each wait, so a condition already met returns without waiting.
        if (done && done())
            return true;
        // The hooks draw what changed; while one has more to draw the loop
        // comes back to them soon.
        const bool busy = runLoopHooks();
        // Each post pushes one wake-up event and each wake-up takes one posted
        // item, so posted work keeps its place among the window-system events.
        // A timeout takes everything: work whose wake-up could not be pushed.
        SDL_Event event;
        // 10 ms while a hook is busy, 100 ms otherwise.
        const bool gotEvent = SDL_WaitEventTimeout(&event, busy ? 10 : 100) != 0;
        if (gotEvent && event.type != SDL_USEREVENT) {
            // Any other event is translated alone, then the loop checks done and the hooks again
            // before the next wait.
            translate(event);
            continue;
        }
        Posted posted;
        // Reached on a wake-up or a timeout.
        while (takePosted(posted)) {
            switch (posted.kind) {
            case Posted::Kind::Quit:
                // The quit returns at once; items behind it stay queued for whichever loop pumps
                // next.
                exitCode = posted.exitCode;
                return false;
            case Posted::Kind::Work:
                posted.work();
                break;
            case Posted::Kind::WindowMessage:
                if (Window* window = detail::findWindow(posted.windowId))
                    detail::dispatch(window, posted.message, posted.wParam, posted.lParam);
                break;
            }
            // After a wake-up one item is taken; after a timeout the queue drains unless done
            // holds between items.
            if (gotEvent || (done && done()))
                break;
        }
    }
}

} // namespace

int runMessageLoop()
{
    // -1 when the video subsystem cannot start; otherwise the code given to postQuitMessage.
    if (!detail::ensureVideo())
        return -1;
    int exitCode = 0;
    // With no done condition, only the quit message ends this loop.
    pump(nullptr, exitCode);
    return exitCode;
}

namespace detail {

bool runMessageLoopUntil(const std::function<bool()>& done)
{
    int exitCode = 0;
    if (pump(done, exitCode))
        return true;
    // A quit met inside a nested loop is posted again, so the enclosing loop also ends with the
    // same code; it joins the back of the queue.
    postQuitMessage(exitCode);
    return false;
}

void setLoopHook(const void* owner, std::function<bool()> hook)
{
    // An empty function removes the owner's hook; any other replaces it.
    if (hook)
        gLoopHooks[owner] = std::move(hook);
    else
        gLoopHooks.erase(owner);
}

} // namespace detail

} // namespace platform
