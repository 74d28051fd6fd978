// Memory of a process tree: the process and its descendants, PSS summed from /proc.
#pragma once

#include <dirent.h>

#include <map>

#include "tests/app/ShellTestSupport.h"

namespace telvara::shelltest {

// The process and every descendant, from the parent links in /proc.
inline std::vector<pid_t> ProcessTree(pid_t root) {
  std::multimap<pid_t, pid_t> children;
  if (DIR* proc = opendir("/proc")) {
    while (dirent* entry = readdir(proc)) {
      const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
      if (pid <= 0) continue;
      const std::string stat = ReadText("/proc/" + std::to_string(pid) + "/stat");
      const auto close = stat.rfind(')');
      if (close == std::string::npos) continue;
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
    for (auto it = first; it != last; ++it) tree.push_back(it->second);
  }
  return tree;
}

inline double PssMiB(pid_t root) {
  long kib = 0;
  for (pid_t pid : ProcessTree(root)) {
    std::istringstream lines(ReadText("/proc/" + std::to_string(pid) + "/smaps_rollup"));
    std::string line;
    while (std::getline(lines, line)) {
      if (line.rfind("Pss:", 0) == 0) kib += std::atol(line.c_str() + 4);
    }
  }
  return kib / 1024.0;
}

} // namespace telvara::shelltest
