// Starts a program and reports how long its window took to be mapped and to
// show its first complete picture, and how much resident memory the program
// needed at its peak.
//
//   map_watch TITLE PROGRAM [ARGUMENT...]
//
// Prints "<µs from start to map> <µs from start to first paint> <peak KiB>"
// and exits 0 once the program, closed through its window, has ended with
// exit code 0. The map is an X event on the root window; the first paint is
// the moment the program's drawing (seen through the DAMAGE extension) has
// covered the whole window. Damage is watched on the root window from before
// the program starts, so no drawing can come before the watch, however late
// the watcher learns which window is the program's.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>

#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

// This C library's header declares pidfd_open without C linkage.
extern "C" {
#include <sys/pidfd.h>
}

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

// A program that has not shown its window in this time is taken as hung.
constexpr auto kPatience = std::chrono::seconds(30);

int Fail(const char *what)
{
    std::fprintf(stderr, "map_watch: %s\n", what);
    return 1;
}

// Hands the items of a window property to `read`; nothing where there are none.
template <typename Read>
void ReadProperty(Display *display, Window window, const char *name, Atom type, long length, Read read)
{
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, length, False, type,
                           &actualType, &format, &count, &after, &data) == Success &&
        data) {
        read(data, count, format);
        XFree(data);
    }
}

std::string Title(Display *display, Window window)
{
    std::string title;
    ReadProperty(display, window, "_NET_WM_NAME", XInternAtom(display, "UTF8_STRING", False), 1024,
                 [&](const unsigned char *data, unsigned long count, int) {
                     title.assign(reinterpret_cast<const char *>(data), count);
                 });
    return title;
}

unsigned long OwnerPid(Display *display, Window window)
{
    unsigned long pid = 0;
    ReadProperty(display, window, "_NET_WM_PID", XA_CARDINAL, 1,
                 [&](const unsigned char *data, unsigned long count, int format) {
                     if (count == 1 && format == 32) pid = *reinterpret_cast<const unsigned long *>(data);
                 });
    return pid;
}

// Asks the window to close as a window manager would, so the program leaves
// through its ordinary path after handling whatever it had queued, first
// paint included.
void RequestClose(Display *display, Window window)
{
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.window = window;
    message.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    message.xclient.format = 32;
    message.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    message.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &message);
    XFlush(display);
}

// Waits for the readable end of either descriptor; false on timeout.
bool AwaitEither(int first, int second, Clock::time_point deadline)
{
    pollfd fds[] = {{first, POLLIN, 0}, {second, POLLIN, 0}};
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) return false;
        const int ready = poll(fds, second < 0 ? 1 : 2, static_cast<int>(left.count()));
        if (ready > 0) return true;
        if (ready < 0 && errno != EINTR) return false;
    }
}

// The program's window as the watcher has found it.
struct Watched {
    Window window = None;
    XRectangle place{}; // on the root window
    Region painted = nullptr;
    Clock::duration mapped{};
    Clock::duration painted_at{};
    bool complete = false;
};

void OnMap(Display *display, const XMapEvent &map, pid_t pid, const std::string &wanted, Clock::duration at,
           Watched &watched)
{
    if (watched.window != None || map.event != DefaultRootWindow(display)) return;
    if (OwnerPid(display, map.window) != static_cast<unsigned long>(pid) || Title(display, map.window) != wanted)
        return;
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, map.window, &attributes)) return;
    watched.window = map.window;
    watched.place = {static_cast<short>(attributes.x), static_cast<short>(attributes.y),
                     static_cast<unsigned short>(attributes.width), static_cast<unsigned short>(attributes.height)};
    watched.painted = XCreateRegion();
    watched.mapped = at;
}

void OnDamage(const XDamageNotifyEvent &damage, Clock::duration at, Watched &watched)
{
    if (watched.window == None || watched.complete) return;
    XRectangle area = damage.area;
    XUnionRectWithRegion(&area, watched.painted, watched.painted);
    const XRectangle &place = watched.place;
    if (XRectInRegion(watched.painted, place.x, place.y, place.width, place.height) == RectangleIn) {
        watched.complete = true;
        watched.painted_at = at;
    }
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 3) return Fail("usage: map_watch TITLE PROGRAM [ARGUMENT...]");
    const std::string wanted = argv[1];

    Display *display = XOpenDisplay(nullptr);
    if (!display) return Fail("cannot open the display");
    int damageEvent = 0;
    int damageError = 0;
    if (!XDamageQueryExtension(display, &damageEvent, &damageError)) return Fail("the display has no DAMAGE extension");
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    // Drawing into any window shows as damage to the root window beneath it.
    XDamageCreate(display, root, XDamageReportRawRectangles);
    XSync(display, False); // both watches must be in force before the program can draw anything

    const auto start = Clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[2], nullptr, nullptr, argv + 2, environ) != 0) return Fail("cannot start the program");
    const int process = pidfd_open(pid, 0);
    if (process < 0) return Fail("cannot watch the program");

    const int connection = ConnectionNumber(display);
    const auto deadline = start + kPatience;
    Watched watched;
    while (!watched.complete) {
        while (!watched.complete && XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            const auto at = Clock::now() - start;
            if (event.type == MapNotify) OnMap(display, event.xmap, pid, wanted, at, watched);
            if (event.type == damageEvent + XDamageNotify)
                OnDamage(*reinterpret_cast<const XDamageNotifyEvent *>(&event), at, watched);
        }
        if (watched.complete) break;
        if (!AwaitEither(connection, process, deadline)) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            return Fail(watched.window == None ? "the window did not appear in time"
                                               : "the window was not painted in time");
        }
        pollfd ended{process, POLLIN, 0};
        if (poll(&ended, 1, 0) == 1 && !XPending(display)) {
            waitpid(pid, nullptr, 0);
            return Fail("the program ended before its window was painted");
        }
    }
    XDestroyRegion(watched.painted);

    RequestClose(display, watched.window);
    if (!AwaitEither(process, -1, Clock::now() + kPatience)) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        return Fail("the program did not end when its window was closed");
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return Fail("cannot collect the program's exit");
    XCloseDisplay(display);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return Fail("the program did not exit cleanly");

    const auto micros = [](Clock::duration d) {
        return static_cast<long long>(std::chrono::duration_cast<std::chrono::microseconds>(d).count());
    };
    std::printf("%lld %lld %ld\n", micros(watched.mapped), micros(watched.painted_at), usage.ru_maxrss);
    return 0;
}
