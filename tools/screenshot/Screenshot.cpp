// Saves the whole X display as a PNG, through the program's own screen grab:
//   screenshot OUT.png
#include <QGuiApplication>
#include <cstdio>

#include "platform/ImageFile.h"
#include "platform/Screen.h"

int main(int argc, char** argv) {
  QGuiApplication App(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: screenshot OUT.png\n");
    return 2;
  }
  const QRect Desktop = hv::Monitors::VirtualDesktop();
  hv::TBitmap24 Shot(Desktop.width(), Desktop.height());
  hv::ScreenSource().Grab(Desktop.topLeft(), Shot);
  try {
    hv::SaveImageFile(QString::fromLocal8Bit(argv[1]), Shot);
  } catch (const std::exception& E) {
    std::fprintf(stderr, "screenshot: %s\n", E.what());
    return 1;
  }
  return 0;
}
