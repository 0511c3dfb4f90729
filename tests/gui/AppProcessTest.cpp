// The program as a process: one instance per user, and a lock left by a
// killed instance does not block the next start.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

class AppProcessTest : public QObject {
  Q_OBJECT
  QTemporaryDir Config, Runtime;

  QProcessEnvironment Env() const {
    QProcessEnvironment E = QProcessEnvironment::systemEnvironment();
    E.insert(QStringLiteral("XDG_CONFIG_HOME"), Config.path());
    E.insert(QStringLiteral("XDG_RUNTIME_DIR"), Runtime.path());
    return E;
  }
  void Start(QProcess& P) {
    P.setProcessEnvironment(Env());
    P.start(QStringLiteral(HV_VIRIDOR_PATH), {});
    QVERIFY(P.waitForStarted());
  }

 private slots:
  void AnEditedUserFilterFileIsNeverOverwritten() {
    QTemporaryDir OwnConfig;
    const QString UserDir = OwnConfig.path() + QStringLiteral("/Corvana/viridor/1.5");
    QVERIFY(QDir().mkpath(UserDir));
    QFile Mine(UserDir + QStringLiteral("/charfilter.ini"));
    QVERIFY(Mine.open(QIODevice::WriteOnly));
    Mine.write("[HvFilter1]\nClassName=THueShiftFilter\nTitle=mine\n");
    Mine.close();
    QProcess App;
    QProcessEnvironment E = Env();
    E.insert(QStringLiteral("XDG_CONFIG_HOME"), OwnConfig.path());
    App.setProcessEnvironment(E);
    App.start(QStringLiteral(HV_VIRIDOR_PATH), {});
    QVERIFY(App.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(UserDir + QStringLiteral("/imgfilter.ini")), 15000);
    QVERIFY(Mine.open(QIODevice::ReadOnly));
    QCOMPARE(Mine.readAll(), QByteArray("[HvFilter1]\nClassName=THueShiftFilter\nTitle=mine\n"));
    App.kill();
    App.waitForFinished(5000);
  }

  void ASecondStartExitsSilentlyAndACrashLeavesNoLock() {
    QProcess First;
    Start(First);
    const QString UserDir = Config.path() + QStringLiteral("/Corvana/viridor/1.5");
    // Both default filter files are copied at start; the second one marks
    // that the program is up.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(UserDir + QStringLiteral("/charfilter.ini")), 15000);
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(UserDir + QStringLiteral("/imgfilter.ini")), 15000);

    QProcess Second;
    Start(Second);
    QVERIFY(Second.waitForFinished(10000));
    QCOMPARE(Second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(Second.exitCode(), 0);
    QVERIFY(Second.readAllStandardOutput().isEmpty());
    QCOMPARE(First.state(), QProcess::Running);

    First.kill();  // as a crash would end it: the lock file stays behind
    QVERIFY(First.waitForFinished(5000));
    QProcess Third;
    Start(Third);
    QVERIFY2(!Third.waitForFinished(3000), "the next start takes over the dead instance's lock");
    Third.kill();
    Third.waitForFinished(5000);
  }
};

QTEST_GUILESS_MAIN(AppProcessTest)
#include "AppProcessTest.moc"
