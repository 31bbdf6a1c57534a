#pragma once
// A program this one starts and then leaves to itself: it is not a child
// that ends with this program (an update program must never be cut off
// half way), yet this program learns when it has ended.

#include <QObject>
#include <QString>
#include <QStringList>

#include <sys/types.h>

class QSocketNotifier;

class CProgramRun : public QObject {
    Q_OBJECT
public:
    explicit CProgramRun(QObject* parent = nullptr);
    ~CProgramRun() override;

    // Starts `program` with `arguments` in the folder `folder`. False when it
    // could not be started (missing, not executable, refused by the system).
    bool Start(const QString& program, const QStringList& arguments, const QString& folder);
    bool IsRunning() const { return running_; }

signals:
    // The program has ended (however it ended). Not said when its end cannot
    // be watched on this system; the program is then taken to run on.
    void Ended();

private:
    void OnEnded();
    void StopWatching();

    bool running_ = false;
    int processFd_ = -1;
    QSocketNotifier* endWatch_ = nullptr;
};
