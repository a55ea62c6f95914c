#pragma once
// What the steps of one download run share: the server, the checks of the
// cancel flag and the pen, the record's progress, and why the record failed.
#include <windows.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "tool/device/BookFileWriter.h"
#include "tool/device/PenPresenceCheck.h"
#include "tool/net/download/PenWriteLane.h"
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

    // The tool closing, cancel, then the pen, asked now; false with the
    // status the stop is to post.
    bool Check();
    // While bytes flow the cancel flag is read at every chunk and the pen is
    // asked for at most every PenPresenceCheck::kIntervalMs.
    bool CheckDuringTransfer();
    // Whether cancel, a pen that went or the engine stopping asks the run to
    // end; safe to ask from any thread, and the answer is no stop's status.
    bool WantsStop() const;
    // Waits between two tries of a transfer; false when the run must stop.
    bool Pause(DWORD ms);
    // Hands a fetched book to the pen's lane once the book before it is
    // written, and goes on at once; a written book sets `completes` (the
    // selection's record it belongs to, if any) to 100 %. Stopped when the
    // write before this one saw the run stop.
    Step WriteToPen(std::shared_ptr<const C_FileData> book, std::shared_ptr<C_FileData> completes);
    // Waits until every book handed over is written; Stopped when a write
    // saw the run stop.
    Step FinishWrites();
    // After FinishWrites: the status a stop posts; 0 when it was already
    // posted, or the tool is closing.
    int StopStatus();
    // Raises a book's event after the words of the book being written.
    void RaiseBookEvent(const C_FileData& record, int code, const std::wstring& text,
                        const std::wstring& detail = {});
    // After a stop: names every record of the run that is not on the pen and
    // was not named yet, with why it was not written. Nothing while the tool closes.
    void NameBooksLeft(const std::vector<std::shared_ptr<C_FileData>>& records);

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
    void Write(const C_FileData& book, C_FileData* completes);
    void MarkNamed(const C_FileData& record);

    C_ToolContext& m_context;
    int m_stopStatus = 0;
    bool m_closing = false;
    ProgressPacer m_pacer;
    PenPresenceCheck m_presence;
    // Written on the lane, read by the run after PenWriteLane::Wait.
    bool m_writeStopped = false;
    bool m_goneReported = false;  // the write posted status 30 itself
    std::mutex m_namedLock;
    std::set<const C_FileData*> m_named;  // records whose failure the window was told
    PenWriteLane m_lane;  // last: its thread ends before the rest goes
};
