// telvara-ctl: the administrators' command-line tool, as a library the tests drive.
#pragma once

#include "config/EffectiveProxy.h"
#include "config/RegistryKey.h"

#include <chrono>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace telvara::ctl {

// The application name the running client registers its single instance under.
inline constexpr std::string_view kClientAppName = "Telvara";

// Exit codes of every command.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1; // the operation could not be done
inline constexpr int kExitUsage = 2;  // the command line is wrong

// What the commands work on; tests point these at temporary folders.
struct CtlEnvironment {
    std::string installFolder;   // default folder of host, settings and autorun commands
    RegistryRoots registryRoots; // the per-user store and the autostart folder
    std::string clientProgram;   // the program the autorun entry starts
    // Where the running client's socket is; none: the user's private runtime folder.
    std::optional<std::string> instanceDirectory;
    std::chrono::milliseconds sendTimeout{1000};
    std::string proxyFile;                           // the user's proxy.ini
    ProxyEnvironment proxyEnvironment;               // the proxy variables the client would see
    std::optional<DesktopProxySetting> desktopProxy; // the desktop's proxy setting, where readable
    static CtlEnvironment FromProcess();
};

// Everything a command needs: its arguments (without the command words) and the streams.
struct CtlContext {
    std::vector<std::string> args;
    std::ostream& out;
    std::ostream& err;
    const CtlEnvironment& environment;
};

// Runs one command line (without the program name). Never throws.
int RunCtl(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
           const CtlEnvironment& environment);

// The command groups, one file each.
int RunEncipher(CtlContext& context);
int RunDecipher(CtlContext& context);
int RunHost(CtlContext& context);
int RunSettings(CtlContext& context);
int RunDoctor(CtlContext& context);
int RunMachineId(CtlContext& context);
int RunOs(CtlContext& context);
int RunAutorun(CtlContext& context);
int RunReg(CtlContext& context);
int RunSend(CtlContext& context);
int RunProxy(CtlContext& context);

// The doctor's line naming the proxy in use.
std::string DoctorProxyLine(const CtlEnvironment& environment);

// True when args holds "--help" or "-h".
bool WantsHelp(const std::vector<std::string>& args);

// A wrong command line: "telvara-ctl: " + problem on the error stream, then usage (which begins
// with the usage line). Returns kExitUsage.
int UsageError(CtlContext& context, std::string_view problem, std::string_view usage);

// "telvara-ctl " and the version.
std::string VersionText();

} // namespace telvara::ctl
