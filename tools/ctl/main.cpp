// telvara-ctl entry point.
#include "tools/ctl/CtlCommand.h"

#include <iostream>

#include "platform/locale/Translation.h"

// Translation starts before any command runs so that usage and error texts come out translated;
// argv[0] is dropped, and RunCtl's result becomes the exit status.
int main(int argc, char** argv)
{
    telvara::StartTranslation();
    std::vector<std::string> args(argv + 1, argv + argc);
    return telvara::ctl::RunCtl(args, std::cout, std::cerr, telvara::ctl::CtlEnvironment::FromProcess());
}
