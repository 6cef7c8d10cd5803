// Starts a program and reports how long its window took to be mapped and how
// much resident memory the program needed at its peak.
//
//   map_watch TITLE PROGRAM [ARGUMENT...]
//
// Prints "<microseconds from start to map> <peak resident KiB>" and exits 0
// once the program, closed through its window, has ended with exit code 0.
// The map is seen as an X event on the root window, so the clock stops as
// soon as the server maps the window rather than at the next poll.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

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

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 3) return Fail("usage: map_watch TITLE PROGRAM [ARGUMENT...]");
    const std::string wanted = argv[1];

    Display *display = XOpenDisplay(nullptr);
    if (!display) return Fail("cannot open the display");
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False); // the selection must be in force before the program can map anything

    const auto start = Clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[2], nullptr, nullptr, argv + 2, environ) != 0) return Fail("cannot start the program");
    const int process = pidfd_open(pid, 0);
    if (process < 0) return Fail("cannot watch the program");

    const int connection = ConnectionNumber(display);
    const auto deadline = start + kPatience;
    Window mapped = None;
    Clock::duration startup{};
    while (mapped == None) {
        while (mapped == None && XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type != MapNotify) continue;
            const auto at = Clock::now();
            const Window window = event.xmap.window;
            if (OwnerPid(display, window) == static_cast<unsigned long>(pid) && Title(display, window) == wanted) {
                mapped = window;
                startup = at - start;
            }
        }
        if (mapped != None) break;
        if (!AwaitEither(connection, process, deadline)) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            return Fail("the window did not appear in time");
        }
        pollfd ended{process, POLLIN, 0};
        if (poll(&ended, 1, 0) == 1 && !XPending(display)) {
            waitpid(pid, nullptr, 0);
            return Fail("the program ended before its window appeared");
        }
    }

    RequestClose(display, mapped);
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

    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(startup).count();
    std::printf("%lld %ld\n", static_cast<long long>(micros), usage.ru_maxrss);
    return 0;
}
