// telvara-ctl send: messages to the running client over its local socket.
#include "tools/ctl/CtlCommand.h"

#include "platform/instance/SingleInstance.h"
#include "platform/locale/Translation.h"

#include <charconv>
#include <climits>

namespace telvara::ctl {

namespace {

// Printed on help and after any malformed send command.
constexpr const char* kSendUsage =
    TrNoop("usage: telvara-ctl send copydata TEXT [--install DIR]\n"
           "       telvara-ctl send handoff KIND TEXT [--install DIR]\n"
           "copydata hands TEXT to the running client's main frame as copied data; handoff gives it an\n"
           "external-account hand-off (KIND a 32-bit number, TEXT at most 99 bytes). The client is the\n"
           "one started from DIR (default: the installation folder) by this user.\n");

// Resolves the client's socket paths from the installation folder and the instance directory, then
// maps each send outcome to an exit code: only Delivered succeeds, and Refused and Failed share
// the generic message that names the result.
int Deliver(CtlContext& context, const std::string& installFolder, InstanceMessageKind kind,
            std::span<const std::uint8_t> payload)
{
    auto paths = InstancePathsFor(kClientAppName, installFolder, context.environment.instanceDirectory);
    if (!paths) {
        context.err << "telvara-ctl: " << Tr("no private runtime folder for the client's socket") << "\n";
        return kExitFailed;
    }
    auto result = SendToRunningInstance(*paths, kind, payload, context.environment.sendTimeout);
    switch (result) {
    case SendResult::Delivered: return kExitOk;
    case SendResult::NoInstance:
        context.err << "telvara-ctl: " << TrFormat("no client of %s is running", installFolder.c_str()) << "\n";
        return kExitFailed;
    // Invalid means the payload did not suit the message kind, so it is reported as a usage error.
    case SendResult::Invalid: return UsageError(context, Tr("the message does not suit its kind"), Tr(kSendUsage));
    case SendResult::Refused:
    case SendResult::Failed: break;
    }
    context.err << "telvara-ctl: " << TrFormat("the client did not take the message (%s)", SendResultName(result))
                << "\n";
    return kExitFailed;
}

} // namespace

// The action word is a positional argument here, so scanning starts at 0 and --install may appear
// before or after it.
int RunSend(CtlContext& context)
{
    if (WantsHelp(context.args)) {
        context.out << Tr(kSendUsage);
        return kExitOk;
    }
    std::vector<std::string> positional;
    std::string installFolder = context.environment.installFolder;
    for (size_t i = 0; i < context.args.size(); ++i) {
        if (context.args[i] == "--install") {
            if (i + 1 >= context.args.size()) {
                context.err << Tr(kSendUsage);
                return kExitUsage;
            }
            installFolder = context.args[++i];
            // A folder given on the command line always ends in '/', so "/opt/x" and "/opt/x/"
            // name the same client; the default from the environment is used as it is.
            if (!installFolder.ends_with('/'))
                installFolder += '/';
        } else {
            positional.push_back(context.args[i]);
        }
    }

    if (positional.size() == 2 && positional[0] == "copydata") {
        const auto& text = positional[1];
        return Deliver(context, installFolder, InstanceMessageKind::CopyData,
                       {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
    }
    if (positional.size() == 3 && positional[0] == "handoff") {
        const auto& kindText = positional[1];
        long long kind = 0;
        // Parsing into long long lets out-of-range values be reported the same way as junk:
        // "3000000000" parses but is above INT32_MAX and is rejected, like "12x".
        auto [end, error] = std::from_chars(kindText.data(), kindText.data() + kindText.size(), kind);
        if (error != std::errc() || end != kindText.data() + kindText.size() || kind < INT32_MIN || kind > INT32_MAX) {
            return UsageError(context, TrFormat("KIND must be a 32-bit number, not \"%s\"", kindText.c_str()),
                              Tr(kSendUsage));
        }
        // An empty result means the text did not fit the hand-off record, which the message below
        // describes as at most 99 bytes without zero bytes.
        auto record = BuildHandoffRecord(static_cast<std::int32_t>(kind), positional[2]);
        if (!record) {
            return UsageError(context, Tr("the hand-off text must be at most 99 bytes without zero bytes"),
                              Tr(kSendUsage));
        }
        return Deliver(context, installFolder, InstanceMessageKind::Handoff, *record);
    }
    // Any other action, or the wrong count of arguments for copydata or handoff, ends here.
    context.err << Tr(kSendUsage);
    return kExitUsage;
}

} // namespace telvara::ctl
