// Times whole processes from outside: each command is started RUNS times, the
// commands taking turns, from spawning to reaping, its output thrown away.
// Each round takes them in a new order: a process started right after a
// heavy one (ipcalc's Perl) runs slower, and no command may always be it.
//   process_time RUNS 'COMMAND ARG...' ['COMMAND ARG...' ...]
// Each command is split at blanks. Prints a line per command: median, least
// and most microseconds.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <numeric>
#include <random>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char **environ;

namespace {

std::vector<std::string> Words(const char *command)
{
    std::istringstream in(command);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

// Microseconds of one run, or -1 if the command could not run or failed.
long Once(const std::vector<std::string> &words)
{
    std::vector<char *> argv;
    for (const auto &word : words) argv.push_back(const_cast<char *>(word.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid;
    const int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    const auto end = std::chrono::steady_clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return std::chrono::duration_cast<std::chrono::microseconds>(end - start).count();
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 3 || std::atoi(argv[1]) < 1) {
        std::fprintf(stderr, "usage: process_time RUNS 'COMMAND ARG...' ...\n");
        return 2;
    }
    const int runs = std::atoi(argv[1]);
    std::vector<std::vector<std::string>> commands;
    for (int i = 2; i < argc; ++i) commands.push_back(Words(argv[i]));
    std::vector<std::vector<long>> times(commands.size());
    std::vector<std::size_t> order(commands.size());
    std::iota(order.begin(), order.end(), 0);
    std::mt19937 shuffler(1);
    // One untimed run of each fills the file caches.
    for (int run = -1; run < runs; ++run) {
        std::shuffle(order.begin(), order.end(), shuffler);
        for (const std::size_t c : order) {
            const long time = Once(commands[c]);
            if (time < 0) {
                std::fprintf(stderr, "process_time: '%s' failed\n", argv[c + 2]);
                return 1;
            }
            if (run >= 0) times[c].push_back(time);
        }
    }
    for (auto &series : times) {
        std::sort(series.begin(), series.end());
        const std::size_t n = series.size();
        const long median = n % 2 ? series[n / 2] : (series[n / 2 - 1] + series[n / 2]) / 2;
        std::printf("%ld %ld %ld\n", median, series.front(), series.back());
    }
}
