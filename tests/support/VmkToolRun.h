#pragma once

// Runs vmktool in process and captures what it prints. For tests that link vmktool_lib.

#include "VmkTool.h"

#include <sstream>
#include <string>
#include <vector>

namespace vmk::test {

struct ToolResult
{
    int exitCode;
    std::string out;
    std::string err;
};

inline ToolResult RunVmkTool(const std::vector<std::string> &args)
{
    std::ostringstream out;
    std::ostringstream err;
    const int exitCode = vmktool::Run(args, out, err);
    return {exitCode, out.str(), err.str()};
}

} // namespace vmk::test
