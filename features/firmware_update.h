#pragma once
// One run of the external firmware update program, without a window: it is
// looked for in the update folder, started there, and followed by the
// events it sends (the relay message of the settings window) and by its own
// end. The run ends once:
//   event 1 (the item finished)        Finished
//   event 2 or 3 (the item failed)     Failed
//   the program ended without either   EndedUnfinished (after a short
//                                      grace, as its last event may still
//                                      be on its way)
// A missing program, or one the system refuses to start, ends the run at
// once. The program is never cut off: it outlives this one if need be.

#include "features/update_items.h"
#include "platform/program_run.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <optional>

// The update program in the update folder, and what it is started with.
inline constexpr const char* kFirmwareUpdateProgram = "TQ4F07-V0106-20251208";
inline constexpr const char* kFirmwareUpdateArguments = "On the upgrade";

enum class UpdateEnd {
    Finished,
    Failed,
    EndedUnfinished,
    ProgramMissing,
    NotStarted,
};

// The message the user gets for a run that did not finish; null for Finished.
const char* UpdateEndTextId(UpdateEnd end);

class CFirmwareUpdate : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kLastEventGrace{1000};

    explicit CFirmwareUpdate(QObject* parent = nullptr);

    // Starts the update program of `folder` (ending in '/'). The end when it
    // is missing or could not be started (nothing runs then), else nothing.
    std::optional<UpdateEnd> Start(const QString& folder);
    bool IsRunning() const { return running_; }
    int Progress() const { return progress_; }
    // An event of the update program: 1 finished, 2 and 3 failed, 4 progress
    // (lParam percent). Ignored while no run is under way.
    void OnEvent(int event, int value);

signals:
    // The run is over (never for a start that returned its end).
    void Ended(UpdateEnd end);

private:
    void End(UpdateEnd end);

    CProgramRun program_;
    QTimer lastEventGrace_;
    bool running_ = false;
    int progress_ = 0;
};
