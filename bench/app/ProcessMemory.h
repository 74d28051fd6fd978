// Memory of a process tree: the process and its descendants, summed from /proc.
#pragma once

#include <dirent.h>

#include <cstring>
#include <initializer_list>
#include <map>

#include "tests/support/ChildProcess.h"
#include "tests/support/Files.h"
#include "tests/support/Polling.h"
#include "tests/support/PrivateDisplay.h"
#include "tests/support/TempInstallation.h"
#include "tests/support/XWindows.h"

namespace telvara::testing {

// The process and every descendant, from the parent links in /proc.
inline std::vector<pid_t> ProcessTree(pid_t root)
{
    std::multimap<pid_t, pid_t> children;
    if (DIR* proc = opendir("/proc")) {
        while (dirent* entry = readdir(proc)) {
            const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
            if (pid <= 0)
                continue;
            const std::string stat = ReadText("/proc/" + std::to_string(pid) + "/stat");
            const auto close = stat.rfind(')');
            if (close == std::string::npos)
                continue;
            std::istringstream rest(stat.substr(close + 2));
            std::string state;
            pid_t parent = 0;
            rest >> state >> parent;
            children.emplace(parent, pid);
        }
        closedir(proc);
    }
    std::vector<pid_t> tree{root};
    for (std::size_t i = 0; i < tree.size(); ++i) {
        auto [first, last] = children.equal_range(tree[i]);
        for (auto it = first; it != last; ++it)
            tree.push_back(it->second);
    }
    return tree;
}

// The sum of the named smaps_rollup fields of one process, in KiB.
inline long ProcessRollupKiB(pid_t pid, std::initializer_list<const char*> fields)
{
    long kib = 0;
    std::istringstream lines(ReadText("/proc/" + std::to_string(pid) + "/smaps_rollup"));
    std::string line;
    while (std::getline(lines, line)) {
        for (const char* field : fields) {
            const std::size_t length = std::strlen(field);
            if (line.compare(0, length, field) == 0 && line.size() > length && line[length] == ':')
                kib += std::atol(line.c_str() + length + 1);
        }
    }
    return kib;
}

// The sum of the named smaps_rollup fields over the tree, in MiB.
inline double RollupMiB(pid_t root, std::initializer_list<const char*> fields)
{
    long kib = 0;
    for (pid_t pid : ProcessTree(root))
        kib += ProcessRollupKiB(pid, fields);
    return kib / 1024.0;
}

inline double PssMiB(pid_t root)
{
    return RollupMiB(root, {"Pss"});
}

// Pages no other process maps at the moment, clean and dirty.
inline double PrivateMiB(pid_t root)
{
    return RollupMiB(root, {"Private_Clean", "Private_Dirty"});
}

// Pages this tree has written and shares with no other process: its own heap, stacks and
// buffers. Unlike PSS and private clean pages, it does not change when other programs happen to
// map the same libraries, as other WebKit programs on a shared machine do.
inline double PrivateDirtyMiB(pid_t root)
{
    return RollupMiB(root, {"Private_Dirty"});
}

// The tree's private dirty memory by process ("telvara 32.1  WebKitWebProcess 75.3 ..."), for
// finding where a difference between two programs lives.
inline std::string PrivateDirtyByProcess(pid_t root)
{
    std::string line;
    for (pid_t pid : ProcessTree(root)) {
        std::string name = ReadText("/proc/" + std::to_string(pid) + "/comm");
        while (!name.empty() && (name.back() == '\n' || name.back() == ' '))
            name.pop_back();
        char figure[32];
        std::snprintf(figure, sizeof figure, " %.1f", ProcessRollupKiB(pid, {"Private_Dirty"}) / 1024.0);
        line += (line.empty() ? "" : "  ") + name + figure;
    }
    return line;
}

} // namespace telvara::testing
