#pragma once
// A simulated pen controller for tests and demonstrations, switched on only
// by "PenSimulator.ini" beside the running program. Each section, named by
// a drive letter, makes that drive answer SCSI commands as a pen would:
//
//   [E]
//   ControllerReply=11 11 1B 00 00 00 00 00  ; reply to the controller query
//   IdentificationAnswer=A5 A5               ; reply to the identification query
//   IdentitySector=E-identity.bin            ; 512-byte sector file, or:
//   Entry1=11,ABC                            ; identity entries 1..6: type,model characters
//
// Missing keys take the values shown (a pen of controller model 27 with an
// all-zero identity sector); an empty value makes that command fail.
#include <optional>
#include "TQM5520BVYRLIB/ScsiRecord.h"

inline constexpr unsigned int kIdentitySectorNumber = 2096128;

bool IsSimulatedPen(char driveLetter);
// Empty when the drive is not simulated; else whether the command succeeded.
std::optional<bool> SimulatePenCommand(char driveLetter, const ScsiCommand& command);
