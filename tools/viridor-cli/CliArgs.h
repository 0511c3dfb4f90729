#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace hv::cli {

// Bad input or usage: the command exits with status 2 and this one line.
class ECliError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A command's arguments: options (--name value or --flag) and positionals,
// in any order.
class TCliArgs {
 public:
  TCliArgs(std::vector<std::string> Args, std::vector<std::string> ValueOptions, std::vector<std::string> Flags);

  std::optional<std::string> Value(const std::string& Name) const;
  bool Flag(const std::string& Name) const;
  const std::vector<std::string>& Positionals() const { return Positionals_; }
  // The positionals, which must number exactly Count (else ECliError naming Usage).
  const std::vector<std::string>& ExpectPositionals(std::size_t Count, const std::string& Usage) const;

 private:
  std::vector<std::pair<std::string, std::string>> Values_;
  std::vector<std::string> Flags_;
  std::vector<std::string> Positionals_;
};

// A whole decimal number in [Min, Max], or ECliError naming What.
int ParseIntArg(const std::string& Text, int Min, int Max, const std::string& What);

}  // namespace hv::cli
