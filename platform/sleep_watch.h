#pragma once
// The computer's sleep and resume as the login manager (logind) announces
// them on the system bus: PrepareForSleep(true) before the machine sleeps,
// PrepareForSleep(false) once it is back.
//
// The watch holds a delay inhibitor ("sleep", mode "delay") while the
// machine is awake, so the program's own steps before sleep run before it
// sleeps: the login manager waits until the inhibitor is let go (or its own
// bound, a few seconds, passes). Suspending asks for those steps; SleepReady
// lets the inhibitor go. Back from sleep the watch takes a new inhibitor and
// says Resumed.
//
// Without a system bus or a login manager the watch says so once in the
// diagnostic log and the program goes on without it. Every bus call is
// asynchronous: nothing here waits for the bus on the caller's thread.

#include <QDBusConnection>
#include <QObject>
#include <QString>

class QDBusMessage;

inline constexpr const char* kLoginService = "org.freedesktop.login1";
inline constexpr const char* kLoginPath = "/org/freedesktop/login1";
inline constexpr const char* kLoginManager = "org.freedesktop.login1.Manager";

class CSleepWatch : public QObject {
    Q_OBJECT
public:
    // `who`: the program's name as the login manager lists the inhibitor.
    explicit CSleepWatch(QString who, QObject* parent = nullptr);
    ~CSleepWatch() override;

    // Follows the login manager on `bus` (the system bus in the program, a
    // test's own bus in tests). False when the bus is not connected.
    bool Start(const QDBusConnection& bus);
    // The steps before sleep are done: the inhibitor goes and the machine
    // may sleep. Ignored unless the machine is about to sleep.
    void SleepReady();
    bool HoldsInhibitor() const { return inhibitor_ >= 0; }
    bool IsSleeping() const { return sleeping_; }

signals:
    // The machine is about to sleep: run the steps, then SleepReady.
    void Suspending();
    // The machine is back from sleep.
    void Resumed();

private slots:
    void OnPrepareForSleep(bool sleeping);

private:
    void TakeInhibitor();
    void ReleaseInhibitor();
    void LogOnce(const QString& why);

    QString who_;
    QDBusConnection bus_{QString()};
    int inhibitor_ = -1;  // our copy of the inhibitor's descriptor
    bool asking_ = false;  // an Inhibit call is under way
    bool sleeping_ = false;
    bool ready_ = false;  // SleepReady came while sleeping
    bool logged_ = false;
};
