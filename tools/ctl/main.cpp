// telvara-ctl entry point.
#include "tools/ctl/CtlCommand.h"

#include <iostream>

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    return telvara::ctl::RunCtl(args, std::cout, std::cerr, telvara::ctl::CtlEnvironment::FromProcess());
}
