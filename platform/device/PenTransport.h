#pragma once
// How the stand-in device components reach a pen: the simulator for the
// drives "PenSimulator.ini" names, the SCSI pass-through on the volume for
// every other drive.
#include "TQM5520BVYRLIB/ScsiRecord.h"

bool SendPenCommand(char driveLetter, const ScsiCommand& command);
// Whether the drive can be reached at all.
bool CanReachPen(char driveLetter);
