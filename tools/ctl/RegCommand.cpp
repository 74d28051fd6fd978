// telvara-ctl reg get / set: values of the per-user store (how an installer writes SID and TID).
#include "tools/ctl/CtlCommand.h"

#include "platform/files/RegistryStore.h"
#include "platform/locale/Translation.h"

#include <charconv>

namespace telvara::ctl {

namespace {

// Printed on help, and on the error stream after any malformed reg command.
constexpr const char* kRegUsage =
    TrNoop("usage: telvara-ctl reg get KEYPATH NAME\n"
           "       telvara-ctl reg set KEYPATH NAME [--type sz|expand_sz|dword] VALUE\n"
           "KEYPATH is a backslash-separated key of the current user's store, for example\n"
           "Software\\Veltrano\\Stock. get prints texts as they are and numbers in decimal.\n");

// Expects exactly "get", KEYPATH and NAME; a text reading is tried before a number, and a value
// that is neither fails with its numeric type.
int GetValue(CtlContext& context)
{
    if (context.args.size() != 3) {
        context.err << Tr(kRegUsage);
        return kExitUsage;
    }
    RegistryStore store(context.environment.registryRoots.userStorePath);
    auto value = store.GetValue(context.args[1], context.args[2]);
    if (!value) {
        context.err << "telvara-ctl: "
                    << TrFormat("no value \"%s\" under %s", context.args[2].c_str(), context.args[1].c_str()) << "\n";
        return kExitFailed;
    }
    // Texts are printed as stored, with no quoting or type tag.
    if (auto text = value->Text()) {
        context.out << *text << "\n";
        return kExitOk;
    }
    if (auto number = value->DWord()) {
        context.out << *number << "\n";
        return kExitOk;
    }
    context.err << "telvara-ctl: " << TrFormat("the value has type %u, which cannot be printed", value->type) << "\n";
    return kExitFailed;
}

// --type may appear anywhere after "set", and the last one wins; without it the value is stored as
// sz.
int SetValue(CtlContext& context)
{
    std::vector<std::string> positional;
    std::string type = "sz";
    for (size_t i = 1; i < context.args.size(); ++i) {
        if (context.args[i] == "--type") {
            if (i + 1 >= context.args.size()) {
                context.err << "telvara-ctl: " << Tr("--type needs a value") << "\n" << Tr(kRegUsage);
                return kExitUsage;
            }
            type = context.args[++i];
        } else {
            positional.push_back(context.args[i]);
        }
    }
    // Exactly KEYPATH, NAME and VALUE are required, so a VALUE that itself starts with "--type"
    // cannot be given.
    if (positional.size() != 3) {
        context.err << Tr(kRegUsage);
        return kExitUsage;
    }
    const auto& keyPath = positional[0];
    const auto& name = positional[1];
    const auto& data = positional[2];

    RegistryValue value;
    if (type == "sz") {
        value = RegistryValue::FromText(data, RegistryType::String);
    } else if (type == "expand_sz") {
        value = RegistryValue::FromText(data, RegistryType::ExpandString);
    } else if (type == "dword") {
        uint32_t number = 0;
        // from_chars into an unsigned type takes no sign, so "-1" and "+1" fail; "4294967296"
        // fails as out of range; "12abc" parses 12 but leaves end short of the string and is
        // rejected; an empty VALUE fails too.
        auto [end, error] = std::from_chars(data.data(), data.data() + data.size(), number);
        if (error != std::errc() || end != data.data() + data.size()) {
            return UsageError(context, TrFormat("\"%s\" is not a 32-bit unsigned number", data.c_str()), Tr(kRegUsage));
        }
        value = RegistryValue::FromDWord(number);
    } else {
        context.err << "telvara-ctl: " << TrFormat("unknown type \"%s\"", type.c_str()) << "\n" << Tr(kRegUsage);
        return kExitUsage;
    }

    // The store is opened only after the value is fully built, so a bad type or number never
    // touches the file.
    RegistryStore store(context.environment.registryRoots.userStorePath);
    if (!store.SetValue(keyPath, name, value)) {
        context.err << "telvara-ctl: " << TrFormat("%s could not be written", store.FilePath().c_str()) << "\n";
        return kExitFailed;
    }
    return kExitOk;
}

} // namespace

// Help is checked first, so "reg get --help" prints usage instead of looking up a value.
int RunReg(CtlContext& context)
{
    if (WantsHelp(context.args)) {
        context.out << Tr(kRegUsage);
        return kExitOk;
    }
    if (context.args.empty()) {
        context.err << Tr(kRegUsage);
        return kExitUsage;
    }
    if (context.args.front() == "get")
        return GetValue(context);
    if (context.args.front() == "set")
        return SetValue(context);
    context.err << "telvara-ctl: " << TrFormat("unknown reg action \"%s\"", context.args.front().c_str()) << "\n"
                << Tr(kRegUsage);
    return kExitUsage;
}

} // namespace telvara::ctl
