#pragma once

#include <string>
#include <vector>

namespace hv::cli {

// Each returns the exit status; bad input throws (status 2 in main).
int RunList(const std::vector<std::string>& Args);
int RunFilter(const std::vector<std::string>& Args);
int RunSimulate(const std::vector<std::string>& Args);
int RunRadar(const std::vector<std::string>& Args);

}  // namespace hv::cli
