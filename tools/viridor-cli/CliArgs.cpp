#include "CliArgs.h"

#include <algorithm>
#include <charconv>

namespace hv::cli {

TCliArgs::TCliArgs(std::vector<std::string> Args, std::vector<std::string> ValueOptions, std::vector<std::string> Flags) {
  auto Known = [](const std::vector<std::string>& List, const std::string& Name) {
    return std::find(List.begin(), List.end(), Name) != List.end();
  };
  for (std::size_t i = 0; i < Args.size(); ++i) {
    const std::string& A = Args[i];
    if (A.size() > 2 && A.starts_with("--")) {
      const std::string Name = A.substr(2);
      if (Known(Flags, Name)) {
        Flags_.push_back(Name);
      } else if (Known(ValueOptions, Name)) {
        if (i + 1 >= Args.size()) throw ECliError("option " + A + " needs a value");
        if (Value(Name)) throw ECliError("option " + A + " given twice");
        Values_.emplace_back(Name, Args[++i]);
      } else {
        throw ECliError("unknown option " + A);
      }
    } else {
      Positionals_.push_back(A);
    }
  }
}

std::optional<std::string> TCliArgs::Value(const std::string& Name) const {
  for (const auto& [N, V] : Values_)
    if (N == Name) return V;
  return std::nullopt;
}

bool TCliArgs::Flag(const std::string& Name) const {
  return std::find(Flags_.begin(), Flags_.end(), Name) != Flags_.end();
}

const std::vector<std::string>& TCliArgs::ExpectPositionals(std::size_t Count, const std::string& Usage) const {
  if (Positionals_.size() != Count) throw ECliError("usage: " + Usage);
  return Positionals_;
}

int ParseIntArg(const std::string& Text, int Min, int Max, const std::string& What) {
  int Value = 0;
  const auto [End, Error] = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
  if (Error != std::errc() || End != Text.data() + Text.size() || Value < Min || Value > Max)
    throw ECliError(What + " must be a whole number from " + std::to_string(Min) + " to " + std::to_string(Max) +
                    ", not '" + Text + "'");
  return Value;
}

}  // namespace hv::cli
