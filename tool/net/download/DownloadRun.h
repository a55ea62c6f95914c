#pragma once
// What the steps of one download run share: the server, the checks of the
// cancel flag and the pen, the record's progress, and why the record failed.
#include <windows.h>

#include <cstdint>
#include <string>

#include "tool/device/BookFileWriter.h"
#include "tool/device/PenPresenceCheck.h"
#include "tool/net/download/TransferRhythm.h"
#include "tool/net/http/C_URL.h"

class C_FileData;
class C_ToolContext;

enum class Step { Done, Failed, Stopped };

// Progress of a record: the transfers fill 90 %, the write on the pen the rest.
inline constexpr float kTransferShare = 90.0f;
inline constexpr float kComplete = 100.0f;
// The largest header a book can have (the pen takes its first 608 bytes):
// a larger one is refused instead of being held in memory.
inline constexpr uint64_t kLargestBookHeader = 1u << 20;

class DownloadRun {
public:
    explicit DownloadRun(C_ToolContext& context);
    DownloadRun(const DownloadRun&) = delete;
    DownloadRun& operator=(const DownloadRun&) = delete;

    C_ToolContext& Context() { return m_context; }

    // Cancel first, then the pen, asked now; false with the status the stop
    // is to post.
    bool Check();
    // While bytes flow the cancel flag is read at every chunk and the pen is
    // asked for at most every PenPresenceCheck::kIntervalMs.
    bool CheckDuringTransfer();
    // Whether cancel, a pen that went or the engine stopping asks the run to
    // end; safe to ask from any thread, and the answer is no stop's status.
    bool WantsStop() const;
    // Waits between two tries of a transfer; false when the run must stop.
    bool Pause(DWORD ms);
    // Writes a fetched book onto the pen. The write reports a pen that went
    // away (or was replaced by another stick) itself; the run then ends at
    // once, without claiming the book.
    Step WriteToPen(const C_FileData& record);
    // The status a stop posts; 0 when it was already posted.
    int StopStatus() const { return m_stopStatus; }

    // A new record: no reason yet, its first progress is posted at once.
    void StartRecord();
    // A new body: its first change is posted at once.
    void StartBody() { m_pacer.StartBody(); }
    void AddReceived(C_FileData& record, uint64_t count);
    void PostProgress(float progress);

    // Why the current record failed: the detail line of its event.
    std::wstring reason;
    std::wstring proxyProbe;
    C_URL url;
    std::wstring port;
    BookCopyBuffer penBuffer;  // every book of the run goes onto the pen through it

private:
    bool GoesOn(bool (PenPresenceCheck::*askPen)());

    C_ToolContext& m_context;
    int m_stopStatus = 0;
    ProgressPacer m_pacer;
    PenPresenceCheck m_presence;
};
