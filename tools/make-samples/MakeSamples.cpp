// Draws the sample pictures that the repository keeps in resources/samples:
// the kinds of picture a protan or deutan user struggles with.
//   chart.png  a bar chart, a pie chart and a line chart in reds, greens,
//              oranges and browns, with a hue band along the bottom;
//   text.png   red and green text on white and on black, Japanese and Latin.
// Run it again only when the pictures are meant to change:
//   make-samples OUTPUT_FOLDER

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>

namespace {

const QColor Red(220, 30, 30), Green(40, 160, 40), Orange(240, 140, 20), Brown(140, 80, 30),
    DarkGreen(20, 100, 40), Lime(150, 200, 40), Magenta(200, 40, 120), Grey(120, 120, 120);

QFont UiFont(int Pixels, bool Bold = false) {
  QFont F(QStringLiteral("Noto Sans CJK JP"));
  F.setPixelSize(Pixels);
  F.setBold(Bold);
  return F;
}

QImage Chart() {
  QImage Image(480, 320, QImage::Format_RGB888);
  Image.fill(Qt::white);
  QPainter P(&Image);
  P.setRenderHint(QPainter::Antialiasing);
  P.setFont(UiFont(13, true));
  P.setPen(Qt::black);
  P.drawText(QRect(0, 4, 480, 18), Qt::AlignHCenter, QStringLiteral("売上の推移 / Sales by region"));

  // Bars: red against green, the classic confusion pair, with orange and brown.
  const QColor Bars[] = {Red, Green, Orange, Brown, Red, Green, Orange, Brown};
  const int Heights[] = {120, 100, 80, 60, 90, 130, 70, 50};
  P.setPen(Qt::NoPen);
  for (int i = 0; i < 8; ++i) {
    P.setBrush(Bars[i]);
    P.drawRect(20 + i * 24, 180 - Heights[i], 18, Heights[i]);
  }
  P.setPen(Grey);
  P.drawLine(16, 180, 214, 180);

  // Pie with adjacent red, green, orange, brown and lime slices.
  const QColor Slices[] = {Red, Green, Orange, Brown, Lime, DarkGreen};
  const int Spans[] = {80, 70, 60, 60, 50, 40};
  int Start = 90 * 16;
  P.setPen(QPen(Qt::white, 1));
  for (int i = 0; i < 6; ++i) {
    P.setBrush(Slices[i]);
    P.drawPie(QRect(240, 40, 140, 140), Start, Spans[i] * 16);
    Start += Spans[i] * 16;
  }

  // Legend with small swatches.
  P.setFont(UiFont(11));
  const char* Names[] = {"東 East", "西 West", "南 South", "北 North", "本社 HQ", "海外 Overseas"};
  for (int i = 0; i < 6; ++i) {
    P.setPen(Qt::NoPen);
    P.setBrush(Slices[i]);
    P.drawRect(392, 48 + i * 20, 12, 12);
    P.setPen(Qt::black);
    P.drawText(410, 59 + i * 20, QString::fromUtf8(Names[i]));
  }

  // Two line series that differ only in red against green.
  const int A[] = {40, 60, 55, 80, 70, 95, 90};
  const int B[] = {50, 45, 70, 65, 85, 75, 100};
  QPainterPath LineA, LineB;
  for (int i = 0; i < 7; ++i) {
    const QPointF Pa(24 + i * 30, 270 - A[i] * 0.6), Pb(24 + i * 30, 270 - B[i] * 0.6);
    i == 0 ? LineA.moveTo(Pa) : LineA.lineTo(Pa);
    i == 0 ? LineB.moveTo(Pb) : LineB.lineTo(Pb);
  }
  P.setBrush(Qt::NoBrush);
  P.setPen(QPen(Red, 3));
  P.drawPath(LineA);
  P.setPen(QPen(Green, 3));
  P.drawPath(LineB);

  // Status lamps: red, amber and green, as traffic-light style indicators.
  const QColor Lamps[] = {Red, Orange, Green, Magenta};
  for (int i = 0; i < 4; ++i) {
    P.setPen(Qt::NoPen);
    P.setBrush(Lamps[i]);
    P.drawEllipse(QPoint(270 + i * 50, 230), 14, 14);
  }

  // A hue band, so every hue's fate under a filter is visible.
  for (int x = 0; x < 480; ++x) {
    P.setPen(QColor::fromHsvF(x / 480.0, 1.0, 1.0));
    P.drawLine(x, 296, x, 319);
  }
  return Image;
}

QImage Text() {
  QImage Image(480, 240, QImage::Format_RGB888);
  Image.fill(Qt::white);
  QPainter P(&Image);
  P.setRenderHint(QPainter::TextAntialiasing);
  P.fillRect(0, 120, 480, 120, Qt::black);

  struct Line {
    int Y;
    QColor Colour;
    const char* Text;
  } Lines[] = {
      {24, Red, "赤い文字: 必須項目です (required)"},
      {48, Green, "緑の文字: 送信しました (sent)"},
      {72, QColor(200, 90, 0), "橙の文字: 注意してください (warning)"},
      {100, Brown, "茶色の文字: 前回の値 (previous)"},
      {144, QColor(255, 60, 60), "赤い文字: エラーがあります (error)"},
      {168, QColor(60, 220, 60), "緑の文字: 接続中です (online)"},
      {192, QColor(255, 160, 0), "橙の文字: 保留中 (pending)"},
      {220, QColor(170, 110, 60), "茶色の文字: 既読 (read)"},
  };
  P.setFont(UiFont(16, true));
  for (const auto& L : Lines) {
    P.setPen(L.Colour);
    P.drawText(12, L.Y, QString::fromUtf8(L.Text));
  }
  return Image;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication App(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: make-samples OUTPUT_FOLDER\n");
    return 2;
  }
  const QDir Out(QString::fromLocal8Bit(argv[1]));
  if (!Chart().save(Out.filePath(QStringLiteral("chart.png"))) || !Text().save(Out.filePath(QStringLiteral("text.png")))) {
    std::fprintf(stderr, "make-samples: cannot write into %s\n", argv[1]);
    return 1;
  }
  return 0;
}
