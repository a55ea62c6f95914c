#pragma once
// What both device works do when the pen in use changes: the lists of a pen
// that went are dropped, and a pen taken into use gets its books listed and
// its book list asked for. Main work thread.
class C_ToolContext;

// Empties the works' device and server lists and posts status 6, on which
// the window empties its tree and lists.
void ReportNoPen(C_ToolContext& context);
// Posts status 5, lists the pen's books at once (statuses 18, 19) and queues
// the fetch of its book list.
void TakePenInUse(C_ToolContext& context);
