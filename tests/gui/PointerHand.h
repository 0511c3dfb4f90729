#pragma once

// The user's hand on the test display: xdotool moves the real pointer and
// presses real buttons, so the window manager and Qt see what a person does.

#include <QPoint>
#include <QProcess>
#include <QStringList>
#include <QTest>

inline void Xdotool(const QStringList& Args) {
  QProcess P;
  P.start(QStringLiteral("xdotool"), Args);
  P.waitForFinished(10000);
}

// Presses the left button at Grip, moves by By in ten steps a few
// milliseconds apart, and lets go.
inline void DragWithLeftButton(QPoint Grip, QPoint By) {
  Xdotool({QStringLiteral("mousemove"), QString::number(Grip.x()), QString::number(Grip.y())});
  Xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
  for (int i = 1; i <= 10; ++i) {
    QTest::qWait(30);
    const QPoint At = Grip + By * i / 10;
    Xdotool({QStringLiteral("mousemove"), QString::number(At.x()), QString::number(At.y())});
  }
  QTest::qWait(100);
  Xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
}
