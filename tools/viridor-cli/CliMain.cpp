// viridor-cli: the program's conversion engine on picture files.

#include <QCoreApplication>
#include <QString>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "CliArgs.h"
#include "CliCommands.h"

namespace {

constexpr const char* UsageText =
    "usage:\n"
    "  viridor-cli list FILE.ini\n"
    "  viridor-cli filter (--custom | --file FILE.ini (--section NAME | --index N)) IN OUT\n"
    "  viridor-cli simulate --type protan|deutan|tritan [--direct] IN OUT\n"
    "  viridor-cli radar [--type protan|deutan] [--sensitivity 0..4] [--notice 0..4] [--method 1..8] IN [--map OUT]\n"
    "pictures are PNG, BMP or binary PPM, chosen by extension\n";

// Qt's image plugins report decoding trouble through qWarning (libpng's own
// messages among them); the command reports every failure itself, in one line.
void QuietMessages(QtMsgType Type, const QMessageLogContext&, const QString& Message) {
  if (Type == QtFatalMsg) {
    std::fprintf(stderr, "viridor-cli: %s\n", qPrintable(Message));
    std::abort();
  }
}

}  // namespace

int main(int argc, char** argv) {
  qInstallMessageHandler(QuietMessages);
  QCoreApplication App(argc, argv);
  std::vector<std::string> Args(argv + 1, argv + argc);
  if (Args.empty() || Args[0] == "--help" || Args[0] == "-h") {
    std::cout << UsageText;
    return Args.empty() ? 2 : 0;
  }
  const std::string Command = Args[0];
  Args.erase(Args.begin());
  try {
    if (Command == "list") return hv::cli::RunList(Args);
    if (Command == "filter") return hv::cli::RunFilter(Args);
    if (Command == "simulate") return hv::cli::RunSimulate(Args);
    if (Command == "radar") return hv::cli::RunRadar(Args);
    throw hv::cli::ECliError("unknown command '" + Command + "' (try --help)");
  } catch (const std::exception& Error) {
    std::cerr << "viridor-cli: " << Error.what() << '\n';
    return 2;
  }
}
