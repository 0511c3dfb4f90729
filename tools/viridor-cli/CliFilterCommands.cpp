#include <QString>
#include <iostream>

#include "CliArgs.h"
#include "CliCommands.h"
#include "filters/HvFilter.h"
#include "filters/LimitColorRangeFilter.h"
#include "platform/ImageFile.h"
#include "platform/TextCodec.h"

namespace hv::cli {

namespace {

TFilterList LoadFilterFile(const std::string& Path) {
  TFilterList List;
  List.LoadFromIniFile(TMemIniFile::FromFile(Path));
  return List;
}

// One line of `list`: tabs and line ends inside a title would break columns.
std::string OneField(std::string_view Bytes) {
  std::string Text = DisplayText(Bytes).toStdString();
  for (char& C : Text)
    if (C == '\t' || C == '\r' || C == '\n') C = ' ';
  return Text;
}

}  // namespace

int RunList(const std::vector<std::string>& Args) {
  const TCliArgs A(Args, {}, {});
  const std::string Path = A.ExpectPositionals(1, "viridor-cli list FILE.ini")[0];
  const TFilterList List = LoadFilterFile(Path);
  for (int i = 0; i < List.Count(); ++i) {
    const TCustomFilter& F = List.Items(i);
    std::cout << i << '\t' << List.Section(i) << '\t' << F.ClassName() << '\t' << OneField(F.Title()) << '\n';
  }
  return 0;
}

int RunFilter(const std::vector<std::string>& Args) {
  const std::string Usage = "viridor-cli filter (--custom | --file FILE.ini (--section NAME | --index N)) IN OUT";
  const TCliArgs A(Args, {"file", "section", "index"}, {"custom"});
  const auto& Files = A.ExpectPositionals(2, Usage);
  const auto File = A.Value("file");
  const auto Section = A.Value("section");
  const auto Index = A.Value("index");
  const bool Custom = A.Flag("custom");
  if (Custom ? (File || Section || Index) : (!File || Section.has_value() == Index.has_value()))
    throw ECliError("usage: " + Usage);
  if (!ImageFileFormatOf(QString::fromStdString(Files[1])))
    throw ECliError(Files[1] + ": unknown picture type (use .png, .bmp or .ppm)");

  TFilterList List;
  int Chosen = 0;
  if (Custom) {
    List.Add(MakeCustomFilter());
  } else {
    List = LoadFilterFile(*File);
    if (Section) {
      Chosen = List.IndexOfSection(*Section);
      if (Chosen < 0) throw ECliError(*File + ": no filter in section [" + *Section + "]");
    } else {
      if (List.Count() == 0) throw ECliError(*File + ": holds no filter");
      Chosen = ParseIntArg(*Index, 0, List.Count() - 1, "--index");
    }
  }

  const TBitmap24 Src = LoadImageFile(QString::fromStdString(Files[0]));
  // As the view frame does it: a fresh black bitmap of the source's size.
  TBitmap24 Dst(Src.Width(), Src.Height());
  List.Items(Chosen).Convert(Src, Dst);
  SaveImageFile(QString::fromStdString(Files[1]), Dst);
  return 0;
}

}  // namespace hv::cli
