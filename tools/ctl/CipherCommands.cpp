// telvara-ctl encipher / decipher: the remembered-credential letter cipher.
#include "tools/ctl/CtlCommand.h"

#include "config/CredentialCipher.h"
#include "platform/locale/Translation.h"

namespace telvara::ctl {

namespace {

// Shared by encipher and decipher, which differ only in the usage text and in the function applied
// to the one argument. Text with spaces must be quoted to arrive as that one argument. A wrong
// count prints only the usage on the error stream, without a problem line, and exits 2.
int RunCipher(CtlContext& context, std::string_view usage, std::string (*transform)(std::string_view))
{
    if (WantsHelp(context.args)) {
        context.out << usage;
        return kExitOk;
    }
    if (context.args.size() != 1) {
        context.err << usage;
        return kExitUsage;
    }
    context.out << transform(context.args.front()) << "\n";
    return kExitOk;
}

} // namespace

int RunEncipher(CtlContext& context)
{
    return RunCipher(context,
                     Tr("usage: telvara-ctl encipher TEXT\n"
                        "Prints TEXT as the capital letters setting.ini stores for a remembered credential.\n"),
                     EncipherCredential);
}

int RunDecipher(CtlContext& context)
{
    // The deciphered plain text is printed to the output stream like any other result.
    return RunCipher(context,
                     Tr("usage: telvara-ctl decipher LETTERS\n"
                        "Prints the plain text of a credential stored in setting.ini.\n"),
                     DecipherCredential);
}

} // namespace telvara::ctl
