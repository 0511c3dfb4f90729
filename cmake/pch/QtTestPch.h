// Precompiled for the Qt tests: the widgets' headers and the test library.
#pragma once

#include "QtPch.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
