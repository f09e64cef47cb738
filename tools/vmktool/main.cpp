// vmktool: the catalogue's command line, for scripts, benchmarks, fixtures and reviewers.

#include "VmkTool.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char *argv[])
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    return vmktool::Run(args, std::cout, std::cerr);
}
