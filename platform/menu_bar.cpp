// Menu bars as X11 windows of their own: a strip inside the top of the SDL
// window and a pop-up list under the chosen menu. They live on a display
// connection of their own, so they never share one with the render thread's
// GL calls, and the message loop polls it.
#include "platform/menu_bar.h"

#include "platform/messages.h"
#include "platform/sdl_window.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <algorithm>
#include <set>

namespace platform {

// An '&' is dropped only when a character other than '&' follows it: "a&&b" keeps the first '&'
// and drops the second, giving "a&b", and a trailing '&' stays.
std::string menuLabel(const std::string& text)
{
    std::string label;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size() && text[i + 1] != '&')
            continue;
        label += text[i];
    }
    return label;
}

namespace detail {

namespace {

constexpr int kPadding = 6;
constexpr unsigned long kFace = 0xF0F0F0;
constexpr unsigned long kHighlight = 0xCCE4F7;
constexpr unsigned long kText = 0x000000;
constexpr unsigned long kFrameColour = 0x999999;
constexpr int kPopupWidth = 140;

// Set with XSetErrorHandler, which Xlib keeps for the whole process, so X errors reach this
// handler and are dropped.
int ignoreErrors(Display*, XErrorEvent*)
{
    return 0; // the SDL window may go first: its children go with it
}

} // namespace

// Owns one display connection and everything made on it: the font, the graphics context, the bar
// window and, while a menu is open, the pop-up. openMenu is -1 and popup is 0 when no menu is
// open; openPopup and closePopup keep the two in step.
class MenuBarView {
public:
    Window* owner = nullptr;
    MenuBar menus;
    Display* display = nullptr;
    XFontStruct* font = nullptr;
    ::Window bar = 0;
    ::Window popup = 0;
    GC gc = nullptr;
    int height = 0;
    int openMenu = -1;
    int hotItem = -1;
    // Two titles with 30 and 40 pixel text give {0, 42, 94}, so menuX has one entry more than
    // menus and menuX[i + 1] is title i's right edge.
    std::vector<int> menuX; // left edge of each title, then the end

    int textWidth(const std::string& text) const
    {
        const std::string label = menuLabel(text);
        return XTextWidth(font, label.c_str(), static_cast<int>(label.size()));
    }
    // Row height of the pop-up items; the bar is two pixels taller.
    int itemHeight() const { return font->ascent + font->descent + kPadding; }

    void drawText(::Window window, int x, int top, int rowHeight, const std::string& text)
    {
        const std::string label = menuLabel(text);
        XSetForeground(display, gc, kText);
        // The baseline centres the glyphs in the row: rowHeight 20, ascent 11 and descent 3 put it
        // at top + 14.
        XDrawString(
            display, window, gc, x, top + (rowHeight + font->ascent - font->descent) / 2, label.c_str(), static_cast<int>(label.size()));
    }

    void drawBar()
    {
        // The bar's current width is asked of the server so the fill covers all of it; a failed
        // query draws nothing.
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, bar, &attributes))
            return;
        XSetForeground(display, gc, kFace);
        XFillRectangle(display, bar, gc, 0, 0, static_cast<unsigned>(attributes.width), static_cast<unsigned>(height));
        for (std::size_t i = 0; i < menus.size(); ++i) {
            // The open menu's title gets a highlight across its menuX cell.
            if (static_cast<int>(i) == openMenu) {
                XSetForeground(display, gc, kHighlight);
                XFillRectangle(
                    display, bar, gc, menuX[i], 0, static_cast<unsigned>(menuX[i + 1] - menuX[i]), static_cast<unsigned>(height));
            }
            drawText(bar, menuX[i] + kPadding, 0, height, menus[i].text);
        }
    }

    void drawPopup()
    {
        if (!popup)
            return;
        // Runs only while a menu is open, so openMenu is a valid index here.
        const auto& items = menus[static_cast<std::size_t>(openMenu)].items;
        const int rows = itemHeight();
        XSetForeground(display, gc, kFace);
        XFillRectangle(display, popup, gc, 0, 0, kPopupWidth, static_cast<unsigned>(rows * static_cast<int>(items.size())));
        for (std::size_t i = 0; i < items.size(); ++i) {
            const int top = rows * static_cast<int>(i);
            if (static_cast<int>(i) == hotItem) {
                XSetForeground(display, gc, kHighlight);
                XFillRectangle(display, popup, gc, 0, top, kPopupWidth, static_cast<unsigned>(rows));
            }
            drawText(popup, 2 * kPadding, top, rows, items[i].text);
        }
        XSetForeground(display, gc, kFrameColour);
        // Width and height one less keep the frame inside the pop-up's pixels.
        XDrawRectangle(display, popup, gc, 0, 0, kPopupWidth - 1, static_cast<unsigned>(rows * static_cast<int>(items.size()) - 1));
    }

    void closePopup()
    {
        if (popup) {
            // The pointer grab from openPopup is released before its window goes. State is reset
            // and the bar redrawn even with no pop-up, clearing any title highlight; XFlush sends
            // the buffered requests now.
            XUngrabPointer(display, CurrentTime);
            XDestroyWindow(display, popup);
            popup = 0;
        }
        openMenu = -1;
        hotItem = -1;
        drawBar();
        XFlush(display);
    }

    void openPopup(int menu)
    {
        // Closing first keeps at most one pop-up and one grab at a time.
        closePopup();
        openMenu = menu;
        int rootX = 0, rootY = 0;
        ::Window child = 0;
        // The title's bottom-left corner in bar coordinates becomes root coordinates, because the
        // pop-up is a child of the root window and sits just under the title.
        XTranslateCoordinates(
            display, bar, DefaultRootWindow(display), menuX[static_cast<std::size_t>(menu)], height, &rootX, &rootY, &child);
        XSetWindowAttributes attributes {};
        // override_redirect keeps the window manager from framing or placing the pop-up.
        attributes.override_redirect = True;
        attributes.background_pixel = kFace;
        attributes.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
        const auto rows = static_cast<unsigned>(itemHeight() * static_cast<int>(menus[static_cast<std::size_t>(menu)].items.size()));
        // A menu with no items gives zero rows, and X rejects a zero-sized window, so the height
        // is at least 1.
        popup = XCreateWindow(display, DefaultRootWindow(display), rootX, rootY, kPopupWidth, std::max(rows, 1u), 0, CopyFromParent,
            InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel | CWEventMask, &attributes);
        XMapRaised(display, popup);
        // Clicks anywhere come to the pop-up, so one outside it closes it.
        XGrabPointer(display, popup, False, ButtonPressMask | ButtonReleaseMask | PointerMotionMask, GrabModeAsync, GrabModeAsync, None,
            None, CurrentTime);
        drawBar();
        XFlush(display);
    }

    // x is in bar coordinates; a point past the last title's right edge gives -1.
    int menuAt(int x) const
    {
        for (std::size_t i = 0; i < menus.size(); ++i) {
            if (x >= menuX[i] && x < menuX[i + 1])
                return static_cast<int>(i);
        }
        return -1;
    }

    // Coordinates are relative to the pop-up; under the grab, events outside it arrive here too,
    // with coordinates that fall outside and give -1. With itemHeight 20, y 45 gives row 2.
    int itemAt(int x, int y) const
    {
        if (openMenu < 0 || x < 0 || x >= kPopupWidth || y < 0)
            return -1;
        const int row = y / itemHeight();
        return row < static_cast<int>(menus[static_cast<std::size_t>(openMenu)].items.size()) ? row : -1;
    }

    void onPopupEvent(const XEvent& event)
    {
        switch (event.type) {
        case Expose:
            drawPopup();
            break;
        case MotionNotify:
            // Redraws only when the hot item changes, not on every motion.
            if (const int item = itemAt(event.xmotion.x, event.xmotion.y); item != hotItem) {
                hotItem = item;
                drawPopup();
            }
            break;
        case ButtonRelease: {
            const int item = itemAt(event.xbutton.x, event.xbutton.y);
            // A release off the items leaves the menu open.
            if (item < 0)
                break;
            // The command is read before closePopup, which resets openMenu to -1. It is posted
            // rather than dispatched, so the window's procedure gets Message::Command with the
            // command as wParam from the message loop.
            const std::uintptr_t command = menus[static_cast<std::size_t>(openMenu)].items[static_cast<std::size_t>(item)].command;
            closePopup();
            postMessage(owner, Message::Command, command);
            break;
        }
        case ButtonPress:
            // A press off the items, including one outside the pop-up, closes the menu.
            if (itemAt(event.xbutton.x, event.xbutton.y) < 0)
                closePopup();
            break;
        default:
            break;
        }
    }

    void onBarEvent(const XEvent& event)
    {
        if (event.type == Expose) {
            drawBar();
        } else if (event.type == ButtonPress && event.xbutton.button == Button1) {
            // Only the left button acts: a title other than the open one opens its menu; the open
            // title, or a click beside all titles, closes it.
            const int menu = menuAt(event.xbutton.x);
            if (menu >= 0 && menu != openMenu)
                openPopup(menu);
            else
                closePopup();
        }
    }

    // Takes the connection's pending events.
    void poll()
    {
        // XPending never blocks, so poll returns once the queue is drained; events for windows
        // other than the bar and the live pop-up are dropped.
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (popup && event.xany.window == popup)
                onPopupEvent(event);
            else if (event.xany.window == bar)
                onBarEvent(event);
        }
    }

    ~MenuBarView()
    {
        // A null display means attachMenuBar gave up before anything else was made. Closing the
        // connection last lets the server free what remains of it.
        if (!display)
            return;
        if (popup)
            XDestroyWindow(display, popup);
        if (bar)
            XDestroyWindow(display, bar);
        if (gc)
            XFreeGC(display, gc);
        if (font)
            XFreeFont(display, font);
        XCloseDisplay(display);
    }
};

namespace {

// Every live view, polled by the single loop hook registered under this set's address.
std::set<MenuBarView*> gMenuBars; // main thread only

bool pollMenuBars()
{
    for (MenuBarView* view : gMenuBars)
        view->poll();
    // Returns false so the loop never hurries for menus: their X events are taken when the loop
    // wakes for an SDL event, a posted item or its 100 ms timeout.
    return false;
}

} // namespace

void MenuBarViewDeleter::operator()(MenuBarView* view) const
{
    // Erased first so the hook cannot reach a deleted view; a view attachMenuBar gave up on was
    // never inserted, and erasing it changes nothing. The hook goes with the last view.
    gMenuBars.erase(view);
    if (gMenuBars.empty())
        setLoopHook(&gMenuBars, nullptr);
    delete view;
}

MenuBarViewPtr attachMenuBar(Window* window, const MenuBar& menus)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    // SDL_GetWindowWMInfo needs info.version filled by SDL_VERSION first. Only X11 windows get a
    // bar: null for no window, no menus or any other video subsystem.
    if (!window || menus.empty() || !SDL_GetWindowWMInfo(window->sdl, &info) || info.subsystem != SDL_SYSWM_X11)
        return nullptr;
    MenuBarViewPtr view(new MenuBarView);
    view->owner = window;
    view->menus = menus;
    view->display = XOpenDisplay(nullptr);
    // Returns from here on free the partial view through the deleter.
    if (!view->display)
        return nullptr;
    XSetErrorHandler(ignoreErrors);
    // The Helvetica core font is tried first, then "fixed"; with neither, no bar is made.
    view->font = XLoadQueryFont(view->display, "-*-helvetica-medium-r-normal--12-*-*-*-*-*-iso8859-1");
    if (!view->font)
        view->font = XLoadQueryFont(view->display, "fixed");
    if (!view->font)
        return nullptr;
    view->height = view->itemHeight() + 2;
    view->menuX.push_back(0);
    // Each title's cell is its label width plus kPadding on both sides, added to the previous
    // edge.
    for (const Menu& menu : menus)
        view->menuX.push_back(view->menuX.back() + view->textWidth(menu.text) + 2 * kPadding);

    int width = 0, height = 0;
    SDL_GetWindowSize(window->sdl, &width, &height);
    XSetWindowAttributes attributes {};
    attributes.background_pixel = kFace;
    attributes.event_mask = ExposureMask | ButtonPressMask;
    // The bar is a child of the SDL window's X window at its top-left, as wide as that window is
    // now (at least 1 pixel), with only exposure and button presses selected.
    view->bar = XCreateWindow(view->display, info.info.x11.window, 0, 0, static_cast<unsigned>(std::max(width, 1)),
        static_cast<unsigned>(view->height), 0, CopyFromParent, InputOutput, CopyFromParent, CWBackPixel | CWEventMask, &attributes);
    view->gc = XCreateGC(view->display, view->bar, 0, nullptr);
    XSetFont(view->display, view->gc, view->font->fid);
    XMapRaised(view->display, view->bar);
    // XSync waits until the server has handled every request, so the bar exists and is mapped when
    // the view is returned.
    XSync(view->display, False);
    gMenuBars.insert(view.get());
    // Registering again under the same key replaces the hook, so one hook serves every bar.
    setLoopHook(&gMenuBars, pollMenuBars);
    return view;
}

// A null view gives 0, so windows without a bar keep their mouse positions unchanged.
int menuBarHeight(const MenuBarView* view) { return view ? view->height : 0; }

} // namespace detail

} // namespace platform
