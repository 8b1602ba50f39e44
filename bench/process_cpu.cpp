// process_cpu RUNS COMMAND [ARG...]: runs COMMAND RUNS times, one after the other, and prints
// the median CPU time (user and system) of one run in microseconds and the largest resident
// set of any run in KiB, as the kernel counted them: "CPU_US PEAK_KB". Exits 1 when a run
// fails or cannot start.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

long long microseconds(const timeval& t) {
    return static_cast<long long>(t.tv_sec) * 1000000 + t.tv_usec;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: process_cpu RUNS COMMAND [ARG...]\n");
        return 2;
    }
    const int runs = std::atoi(argv[1]);
    std::vector<long long> cpu;
    long peak = 0;
    for (int i = 0; i < runs; ++i) {
        const pid_t child = ::fork();
        if (child < 0)
            return 1;
        if (child == 0) {
            ::execvp(argv[2], argv + 2);
            ::_exit(127);
        }
        int status = 0;
        rusage usage{};
        if (::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) ||
            WEXITSTATUS(status) != 0) {
            std::fprintf(stderr, "process_cpu: %s failed\n", argv[2]);
            return 1;
        }
        cpu.push_back(microseconds(usage.ru_utime) + microseconds(usage.ru_stime));
        peak = std::max(peak, usage.ru_maxrss);
    }
    std::sort(cpu.begin(), cpu.end());
    std::printf("%lld %ld\n", cpu[cpu.size() / 2], peak);
    return 0;
}
